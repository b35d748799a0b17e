#!/usr/bin/env bash
# Runs bmcompare as a user would and checks how it ends; never how fast anything was.
#   bmcompare_test.sh MODE PROGRAM...
#   bad-input   every bad command line in the table below must end with exit code 2 and exactly
#               one line on standard error that names the problem
#   fixture     a short pass over bmbench's own scenarios: exit code 0, every result checked,
#               the summary printed
#   user-data   the same on a small generated text, with patterns found at the start, in the
#               middle, at the end, not at all, one byte long and longer than the text
set -u
mode=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL ($mode): $*" >&2; exit 1; }

# Runs the program with its output in $work/out and $work/err as a Linux build writes them, and
# sets `status`. A Windows program under Wine ends its lines with CR LF, and Wine itself may add
# lines of its own to standard error ("0024:err:...", "wine: ..."); both are taken out here, so
# that the checks below read the program's own lines on every target.
run() {
  "$@" >"$work/out.raw" 2>"$work/err.raw"
  status=$?
  sed 's/\r$//' "$work/out.raw" >"$work/out"
  sed 's/\r$//' "$work/err.raw" | grep -Ev '^([0-9a-f]{4}:(err|fixme|warn|trace):|wine: )' \
    >"$work/err"
}

# A tiny minimum time and one repetition: enough to run and check every candidate once.
short=(--benchmark_min_time=0.001 --benchmark_repetitions=1)

case $mode in
  bad-input)
    printf 'some text to search' >"$work/text"
    : >"$work/empty"
    mkdir "$work/folder"
    # 2^31 bytes, sparse, so nothing is written: refused on its size before it is read.
    truncate -s 2147483648 "$work/huge"
    # Each case: the arguments, then a pattern the one error line must match.
    cases=(
      "--text $work/missing --pattern x|cannot open text file .*missing.*: No such file"
      "--text $work/folder --pattern x|text file .*folder.* is a directory"
      "--text $work/empty --pattern x|text file .*empty.* is empty"
      "--text $work/text --pattern=|empty pattern"
      "--text $work/text --pattern x --pattern=|empty pattern"
      "--text $work/text|--text needs at least one --pattern"
      "--pattern x|--pattern needs --text"
      "--text $work/text --pattern|--pattern needs a text"
      "--pattern x --text|--text needs a file name"
      "--text $work/text --text $work/text --pattern x|--text given twice"
      "--text $work/huge --pattern x|is 2147483648 bytes; the routines' 32-bit lengths allow at most"
      "--frobnicate|unknown option .*--frobnicate"
      "stray|unknown option .*stray"
    )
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
    echo "bmcompare bad input: ${#cases[@]} command lines refused with one line and exit code 2" ;;
  fixture|user-data)
    arguments=()
    if [ "$mode" = user-data ]; then
      for word in alpha bravo charlie delta echo foxtrot golf hotel india juliett; do
        printf '%s %s, ' "$word" "$word"
      done >"$work/text"
      printf 'kilo' >>"$work/text"
      long=$(printf 'x%.0s' $(seq 1 300))
      arguments=(--text "$work/text" --pattern alpha --pattern 'echo foxtrot' --pattern kilo
                 --pattern 'lima lima' --pattern k --pattern "$long")
    fi
    run "$@" "${arguments[@]}" "${short[@]}"
    [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/err") $(grep -i error "$work/out")"
    grep -q 'ERROR OCCURRED' "$work/out" && fail "a check failed: $(grep 'ERROR' "$work/out")"
    grep -q '^bmcompare summary' "$work/out" || fail "no summary on standard output"
    grep -Eq '(^| )FAILED( |$)' "$work/out" && fail "the summary marks a failure"
    sed -n '/^bmcompare summary/,$p' "$work/out" | awk 'length > 100 { exit 1 }' ||
      fail "a summary line is longer than 100 columns"
    echo "bmcompare $mode: every candidate checked, summary printed, exit code 0" ;;
  *) fail "unknown mode" ;;
esac
