#!/usr/bin/env bash
# Runs a Windows program under Wine, as the cross-compiled build's emulator:
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
# Standard input, output, error and the exit code are the program's own.
#
# Environment:
#   WINEPREFIX   the Wine prefix, an absolute path; default: a folder for this user under
#                TMPDIR. A missing prefix is created and initialised on first use.
#   WINEDEBUG    Wine's own diagnostics; default -all, so that they do not mix into what the
#                program writes to standard error.
#   BMBENCH_WINESERVER_LINGER
#                seconds the wineserver started here stays after its last program ends;
#                default 15. A test run of many short programs then starts Wine's server and
#                services once instead of once per program. `wineserver -k`, with the same
#                WINEPREFIX, ends it at once.
set -eu

if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "wine-run.sh: wine and wineserver are not installed (see .ci/install-windows-toolchain)" >&2
  exit 127
fi

export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/bmbench-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
linger="${BMBENCH_WINESERVER_LINGER:-15}"

case $WINEPREFIX in
  /*) ;;
  *) echo "wine-run.sh: WINEPREFIX must be an absolute path, not '$WINEPREFIX'" >&2; exit 2 ;;
esac
mkdir -p "$WINEPREFIX"

# One caller at a time starts the server and initialises the prefix; the others wait here and
# then find both done. Descriptor 9 holds the lock and is closed for every program started
# inside, so that a server that outlives this script does not hold the lock with it.
{
  flock 9
  # Exit code 2: a server for this prefix is already running, which is what is wanted.
  status=0
  wineserver -p"$linger" </dev/null >/dev/null 2>&1 9>&- || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
    echo "wine-run.sh: wineserver could not start for the prefix $WINEPREFIX (exit code $status)" >&2
    exit 1
  fi
  if [ ! -e "$WINEPREFIX/.bmbench-initialised" ]; then
    if ! wineboot -i </dev/null >/dev/null 2>&1 9>&-; then
      echo "wine-run.sh: wineboot could not initialise the prefix $WINEPREFIX" >&2
      exit 1
    fi
    touch "$WINEPREFIX/.bmbench-initialised"
  fi
} 9>"$WINEPREFIX/.bmbench-lock"

exec wine "$@"
