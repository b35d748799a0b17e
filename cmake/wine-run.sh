#!/usr/bin/env bash
# Runs a Windows program under Wine, as the cross-compiled build's emulator:
#   wine-run.sh [--prefix=DIR] PROGRAM.exe [ARGUMENT...]
#   wine-run.sh [--prefix=DIR] --prepare
# Standard input, output, error and the exit code are the program's own. --prepare only makes
# the prefix ready and ends.
#
# The Wine prefix is WINEPREFIX when that is set, else DIR, else a folder for this user under
# TMPDIR; an absolute path. A missing prefix is created and initialised on first use, which
# takes Wine several seconds.
#
# Environment:
#   WINEDEBUG    Wine's own diagnostics; default -all, so that they do not mix into what the
#                program writes to standard error.
#   WINEDLLOVERRIDES
#                default winedbg.exe=d;winemenubuilder.exe=d. Without winedbg a program that
#                crashes (say on a guard page) ends at once with a one-line message and exit
#                code 5, instead of waiting seconds for a register dump; without
#                winemenubuilder, making a prefix writes nothing into HOME. Set it to an empty
#                value to have both back.
#   BMBENCH_WINESERVER_LINGER
#                seconds the wineserver started here stays after its last program ends;
#                default 15. A test run of many short programs then starts Wine's server and
#                services once instead of once per program. `wineserver -k`, with the same
#                WINEPREFIX, ends it at once.
set -eu

prefix_default="${TMPDIR:-/tmp}/bmbench-wine-$(id -u)"
case ${1-} in
  --prefix=*) prefix_default=${1#--prefix=}; shift ;;
esac
export WINEPREFIX="${WINEPREFIX:-$prefix_default}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES-winedbg.exe=d;winemenubuilder.exe=d}"
linger="${BMBENCH_WINESERVER_LINGER:-15}"

if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "wine-run.sh: wine and wineserver are not installed (see .ci/install-windows-toolchain)" >&2
  exit 127
fi
case $WINEPREFIX in
  /*) ;;
  *) echo "wine-run.sh: WINEPREFIX must be an absolute path, not '$WINEPREFIX'" >&2; exit 2 ;;
esac
mkdir -p "$WINEPREFIX"

# One caller at a time starts the server and brings up the prefix; the others wait here and
# then find both done. Descriptor 9 holds the lock and is closed for every program started
# inside, so that a server that outlives this script does not keep the lock.
#
# A new server starts Wine's background services (services.exe, winedevice.exe, ...) with
# the first program that connects, and they inherit that program's standard output and error
# and keep them open until the server ends. ctest and execute_process wait for those pipes to
# close, so a test program would seem to run until the server's linger ran out. wineboot,
# with every descriptor on /dev/null, is therefore the first program of each new server:
# it starts the services (with -i it also creates the prefix) before any test program runs.
{
  flock 9
  # Exit code 2: a server for this prefix is already running, with its services.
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
  elif [ "$status" -eq 0 ]; then
    if ! wineboot </dev/null >/dev/null 2>&1 9>&-; then
      echo "wine-run.sh: wineboot could not start Wine's services in $WINEPREFIX" >&2
      exit 1
    fi
  fi
} 9>"$WINEPREFIX/.bmbench-lock"

if [ "${1-}" = --prepare ]; then
  exit 0
fi
exec wine "$@"
