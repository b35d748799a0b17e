#!/usr/bin/env bash
# Runs bmbench as a user would and checks what it prints and how it ends.
#   transcript_test.sh MODE EXPECTED_REPORT PROGRAM...
# MODE says where standard input comes from and standard output goes:
#   end-of-input  input at its end at once; the whole report must match EXPECTED_REPORT
#   closed-input  no standard input at all; the same report
#   binary-input  300 bytes of every value, NULs, CRs and LFs among them; the same report
#   long-line     a 200-character line: the first wait takes 128 bytes, the exit wait the rest
#   closed-output no standard output at all
#   closed-pipe   output into a pipe whose reader leaves after 10 bytes
#   full-device   output into /dev/full, where every write fails
# In every mode the exit code must be 0. Clock counts vary from run to run, so each is checked
# for its form (a signed decimal without fill) and then replaced by N before the comparison.
set -u
mode=$1 expected=$2
shift 2
out=$(mktemp)
trap 'rm -f "$out" "$out.n" "$out.in"' EXIT

fail() { echo "FAIL ($mode): $*" >&2; exit 1; }

case $mode in
  end-of-input) "$@" </dev/null >"$out"; status=$? ;;
  closed-input) "$@" <&- >"$out"; status=$? ;;
  binary-input)
    # Bytes 0 to 255 in order, then 44 NULs. A file has no lines: the first wait takes bytes
    # 0 to 127, the exit wait the next 128, and the last 44 are never read.
    { for byte in $(seq 0 255); do printf "\\$(printf %03o "$byte")"; done
      head -c 44 /dev/zero; } >"$out.in"
    [ "$(wc -c <"$out.in")" -eq 300 ] || fail "the input is not 300 bytes"
    "$@" <"$out.in" >"$out"; status=$? ;;
  long-line)
    printf '%0200d\n' 0 | "$@" >"$out"; status=$? ;;
  closed-output) "$@" </dev/null >&-; status=$? ;;
  closed-pipe)
    "$@" </dev/null | head -c 10 >"$out"; status=${PIPESTATUS[0]}
    [ "$(cat "$out")" = "$(head -c 10 "$expected")" ] || fail "the first bytes differ" ;;
  full-device) "$@" </dev/null >/dev/full; status=$? ;;
  *) fail "unknown mode" ;;
esac
[ "$status" -eq 0 ] || fail "exit code $status"

case $mode in
  end-of-input|closed-input|binary-input|long-line)
    # Every run line: label, clocks, the separator, the return value, the line end.
    runs=$(grep -c 'clocks; Return value: ' "$out")
    bad=$(grep 'clocks; Return value: ' "$out" | grep -Evc '): (0|-?[1-9][0-9]*) clocks; Return value: (-?[0-9]+) '$'\r''$')
    [ "$bad" -eq 0 ] || fail "$bad run lines are not of the form 'label: N clocks; Return value: R '"
    sed -E 's/\): (0|-?[1-9][0-9]*) clocks;/): N clocks;/' "$out" >"$out.n"
    if ! cmp -s "$out.n" "$expected"; then
      diff <(od -c "$expected") <(od -c "$out.n") | head -n 20 >&2
      fail "the report differs from $expected (after replacing clock counts by N)"
    fi
    echo "transcript $mode: $runs run lines match, exit code 0" ;;
  *) echo "transcript $mode: exit code 0" ;;
esac
