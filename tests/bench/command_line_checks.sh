# Shared by the whole-program tests of bmcompare's two modes (program/bmcompare_test.sh,
# program/sweep_test.sh) and of its loaded searchers (candidates/loaded/candidate_test.sh),
# sourced after they set `work` (a scratch folder) and define `fail`.

# Runs the program with its output in $work/out and $work/err as a Linux build writes them, and
# sets `status`. A Windows program under Wine ends its lines with CR LF, and Wine itself may add
# lines of its own to standard error ("0024:err:...", "wine: ..."); both are taken out here, so
# that the checks read the program's own lines on every target.
run() {
  "$@" >"$work/out.raw" 2>"$work/err.raw"
  status=$?
  sed 's/\r$//' "$work/out.raw" >"$work/out"
  sed 's/\r$//' "$work/err.raw" | grep -Ev '^([0-9a-f]{4}:(err|fixme|warn|trace):|wine: )' \
    >"$work/err"
}

# run_at_terminal PROGRAM... : as run, but standard error at a pseudo-terminal, where the
# progress line is rewritten in place (elsewhere it writes none in a short run). Under an
# emulator (the script's `program_words`, set before its arguments, above 1) the program meets
# a console of its own rather than the terminal, so standard error stays a file there.
run_at_terminal() {
  if [ "${program_words:-1}" -gt 1 ]; then
    run "$@"
    return
  fi
  python3 "$(dirname "${BASH_SOURCE[0]}")/progress/bmcompare_progress_test.py" at-terminal \
    "$work/err.raw" "$@" >"$work/out.raw"
  status=$?
  sed 's/\r$//' "$work/out.raw" >"$work/out"
  cp "$work/err.raw" "$work/err"
}

# expect_refusals PROGRAM... : every entry of the array `cases` ("ARGUMENTS|PATTERN") run after
# PROGRAM must end with exit code 2, exactly one line on standard error that starts with
# "bmcompare: " and matches PATTERN, and nothing on standard output.
expect_refusals() {
  local case arguments expected
  for case in "${cases[@]}"; do
    IFS='|' read -r arguments expected <<<"$case"
    # The arguments hold no spaces of their own, so word splitting is what is wanted here.
    # shellcheck disable=SC2086
    run "$@" $arguments
    [ "$status" -eq 2 ] || fail "'$arguments': exit code $status, expected 2"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "'$arguments': not one line on stderr: $(cat "$work/err")"
    grep -Eq "^bmcompare: .*$expected" "$work/err" ||
      fail "'$arguments': stderr '$(cat "$work/err")' does not match '$expected'"
    [ ! -s "$work/out" ] || fail "'$arguments': wrote to standard output"
  done
}
