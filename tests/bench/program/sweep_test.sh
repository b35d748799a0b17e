#!/usr/bin/env bash
# Runs bmcompare --sweep as a user would and checks how it ends; never how fast anything was.
#   sweep_test.sh MODE PYTHON PROGRAM...
#   bad-input  every bad sweep command line in the tables below must end with exit code 2 and
#              exactly one line on standard error that names the problem, nothing on stdout,
#              with --sweep first and with --sweep after another argument
#   quick      --sweep --quick with JSON on standard output: exit code 0, the JSON whole (the
#              progress line stays on standard error), every cell of every family and length
#              measured with no failed check, the counters of each within their range, the
#              context naming what was measured, the summary and rank table printed within 80
#              columns, the legend naming the run's floors, and the
#              progress line showing the stages and rounds of the measuring, with an
#              estimate once some is done, then counting out of the benchmarks that ran
#   text-file  --text FILE with a double quote and a line end in the file's name (where the
#              system allows them): the english cells search the file, and the JSON context
#              names it as a C literal on one line
#   docs       what docs/sweep.md and --help promise of a default sweep: the defaults in the
#              docs' table of options (the seed among them) and in the help as the JSON context
#              records them, and the repetitive texts' size rule as the texts measured have it
#              (three cells of a default run, filtered)
#   filtered   a quick sweep cut by --benchmark_filter to three candidates (a floor among them),
#              one family and two lengths: each table holds those rows and columns alone, the
#              class table its one routine, no crossover table without a vector search, and the
#              legend names the one floor that ran
#   corpora    corpus families on small corpora made here, with a manifest of their own
#              (--corpora, --corpora-manifest): measured with every answer checked and named
#              with package and hash in the context; then a corpus changed (a byte, the length),
#              missing, or not in the manifest: exit code 2 and one line naming the corpus and
#              the command that fetches it, nothing run
#   wrong-candidate  PROGRAM is the test build with a candidate that answers a miss with 0:
#              exit code 1, its absent cells failed with an error naming candidate, family, m,
#              set and pattern, its found cells and every other candidate's cells measured
set -u
mode=$1
python=$2
shift 2
program_words=$#
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL (sweep $mode): $*" >&2; exit 1; }
# shellcheck source=../command_line_checks.sh
source "$(dirname "$0")/../command_line_checks.sh"
# What the program wrote is read, and the small corpora made, by the checks of sweep_checks.py.
checks=$(dirname "$0")/sweep_checks.py

case $mode in
  bad-input)
    printf 'short' >"$work/short"
    # Each case: the arguments, then a pattern the one error line must match.
    cases=(
      "--families=rand3|unknown family 'rand3'"
      "--families=rand4,|unknown family ''"
      "--families|--families needs a value"
      "--lengths=0|a pattern length of 0"
      "--lengths=2,x|--lengths: 'x' is not a pattern length"
      "--lengths=-4|--lengths: '-4' is not a pattern length"
      "--lengths=,4|--lengths: '' is not a pattern length"
      "--lengths=40000 --families=english|40000 is longer than the english text \\(30094 bytes\\)"
      "--lengths=100 --text-size=99 --families=rand4|100 is longer than the rand4 text \\(99 bytes\\)"
      "--lengths=8 --text $work/short|8 is longer than the short text \\(5 bytes\\)"
      "--patterns=0|--patterns: '0' is not a number of patterns from 1 to 10000"
      "--patterns=10001|--patterns: '10001' is not a number of patterns"
      "--benchmark_repetitions=-3|--benchmark_repetitions: '-3' is not a number of rounds"
      "--benchmark_repetitions=0|--benchmark_repetitions: '0' is not a number of rounds"
      "--families=dna --text $work/text|--text FILE stands in for the english family"
      "--text /dev/zero|(text file '/dev/zero' is a device, not a file|not enough memory)"
      "--patterns= --families=rand2 --lengths=4 --text-size=64|--patterns needs a value"
      "--patterns=many|--patterns: 'many' is not a number"
      "--patterns=99999999999|--patterns: '99999999999' is not a number"
      "--text-size=0|--text-size=0"
      "--text-size=64k|--text-size: '64k' is not a number"
      "--text-size=2147483000|exceeds the routines' 32-bit lengths"
      "--text-sizes=0|--text-sizes: a text needs at least one byte"
      "--text-sizes=4KiB,4XiB|--text-sizes: '4XiB' is not a size"
      "--text-sizes=KiB|--text-sizes: 'KiB' is not a size"
      "--text-sizes=2GiB|--text-sizes: 2GiB with patterns of 1024 bytes exceeds the routines' 32-bit lengths"
      "--text-sizes=512 --lengths=1024|1024 is longer than the english text \\(512 bytes\\)"
      "--text-size=4096 --text-sizes=4KiB|--text-size and --text-sizes together"
      "--seed=-1|--seed: '-1' is not a number"
      "--seed=0x10|--seed: '0x10' is not a number"
      "--seed=18446744073709551616|--seed: '18446744073709551616' is not a number"
      "--patterns=4 --patterns=5|--patterns given twice"
      "--text $work/missing|cannot open text file .*missing.*: No such file"
      "--text $work|text file .* is a directory"
      "--frobnicate|unknown option .*--frobnicate"
      "--benchmark_repetitions=x|unknown option .*--benchmark_repetitions=x"
      "--quick --benchmark_filter=^nothing$|Failed to match any benchmarks against regex: \\^nothing\\$; --list shows"
      "--lenghts=2|unknown option .*'--lenghts=2'; did you mean --lengths\\?"
      "--rounds=0|--rounds: '0' is not a number of rounds from 1 to 1000"
      "--rounds=1001|--rounds: '1001' is not a number of rounds"
    )
    expect_refusals "$@" --sweep
    refused=${#cases[@]}
    # --sweep after another argument, which is read as any other: were it left out, this would
    # run a tiny sweep and end with exit code 0.
    tiny="--families=rand2 --lengths=4 --patterns=1 --text-size=64 --benchmark_repetitions=1"
    cases=(
      "--frobnicate --sweep $tiny|unknown option .*--frobnicate"
    )
    expect_refusals "$@"
    refused=$((refused + ${#cases[@]}))
    echo "bmcompare --sweep bad input: $refused command lines refused with one line and exit code 2" ;;
  quick)
    # The candidates, the routines' shortest patterns and --quick's families, from the table.
    "$@" --sweep --list --benchmark_format=json >"$work/list.json" 2>"$work/err" ||
      fail "--list: $(cat "$work/err")"
    # Standard error at a terminal, where the progress line is rewritten in place.
    run_at_terminal "$@" --sweep --quick --benchmark_format=json
    cp "$work/out.raw" "$work/out.json"
    [ "$status" -eq 0 ] || fail "exit code $status: $(tr '\r' '\n' <"$work/err" | grep -v '^bmcompare --sweep:')"
    grep -q '^Rank over the [0-9]* cells' "$work/err" || fail "no rank table on standard error"
    # Every table of the sweep fits 80 columns (a longer table is split into parts), every line of
    # prose is wrapped to them: no line of the summary is wider.
    sed -n '/^bmcompare sweep summary/,$p' "$work/err" |
      awk 'length > 80 { print; bad = 1 } END { exit bad }' >"$work/wide" ||
      fail "summary lines wider than 80 columns: $(cat "$work/wide")"
    # The legend names the floors this run has, byte_scan among them.
    tr '\n' ' ' <"$work/err" | tr -s ' ' | grep -q 'The floors [a-z_, ]*byte_scan[a-z_, ]* are not searches' ||
      fail "the legend does not name the floors"
    grep -Eq '(^| )FAILED( |$)' "$work/err" && fail "the summary marks a failure"
    # --quick's 5 rounds bound the median by their least and greatest: 1 - 2/2^5, 94 % sure.
    tr '\n' ' ' <"$work/err" | grep -q "the ratio's 94 % lower bound" ||
      fail "the legend does not say how sure 5 rounds' bound is (94 %)"
    "$python" "$checks" cells "$work/out.json" "$work/list.json" || fail "the JSON result does not hold every cell"
    # The progress line in each state it was shown in: while the passes measure, the stage
    # (a cell being checked, or a round of R) and the cell, with an estimate once some of the
    # measuring is done; then, while the benchmarks report, out of the number of benchmarks
    # that ran, with no estimate (their work was done while measuring).
    tr '\r' '\n' <"$work/err" | grep -E '^bmcompare: ([0-9]+ (of [0-9]+ )?benchmarks done|checking cell|round)' >"$work/progress"
    [ "$program_words" -gt 1 ] && [ ! -s "$work/progress" ] ||
    "$python" "$checks" progress "$work/out.json" "$work/progress" || fail "the progress line is wrong"
    echo "bmcompare --sweep --quick: every cell checked and measured, summary printed, exit code 0" ;;
  text-file)
    # Windows allows neither a double quote nor a line end in a file name: under an emulator
    # (more than one word of PROGRAM) the name needs no escape, and only the quoting is checked.
    if [ $# -gt 1 ]; then
      name="$work/it's a text.txt"
    else
      name="$work/a \"quoted\"
name.txt"
    fi
    printf 'alpha bravo charlie delta echo foxtrot golf hotel india juliett' >"$name"
    "$@" --sweep --families=english --lengths=3,8 --patterns=2 --benchmark_repetitions=1 \
      --text "$name" --benchmark_format=json >"$work/out.json" 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "exit code $status: $(tr '\r' '\n' <"$work/err" | tail -3)"
    "$python" "$checks" text-file "$work/out.json" "$name" || fail "the JSON does not name the text file"
    # The summary's tables name the family after the file too.
    grep -q "^$("$python" "$checks" family-name "$name"), absent " "$work/err" ||
      fail "the summary does not name the family after the file: $(grep ', absent' "$work/err" | head -n 2)"
    echo "bmcompare --sweep --text: the file searched, named as a C literal, its family after it" ;;
  docs)
    # Every sweep option at its default; the filter picks cells where the rule's two parts show:
    # the text size's cap (m = 2) and 2^22/m (m = 64, 1024).
    "$@" --sweep '--benchmark_filter=^BMDor/repetitive-first/m(2|64|1024)/absent$' \
      --benchmark_repetitions=1 --benchmark_format=json >"$work/out.json" 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "exit code $status: $(tr '\r' '\n' <"$work/err" | tail -3)"
    "$@" --sweep --help >"$work/help" 2>&1 || fail "--sweep --help: exit code $?"
    "$python" "$checks" docs "$work/out.json" "$(dirname "$0")/../../../docs/sweep.md" "$work/help" || fail "docs/sweep.md, --help and the program disagree"
    echo "bmcompare --sweep docs: the defaults as --help and docs/sweep.md say, the repetitive texts' sizes as docs/sweep.md says" ;;
  filtered)
    "$@" --sweep --quick --summary-only '--benchmark_filter=^(BMDor|quick_search|byte_scan)/english/m(4|16)/' \
      >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "exit code $status: $(tr '\r' '\n' <"$work/err" | tail -3)"
    "$python" "$checks" filtered "$work/out" || fail "the filtered summary shows what did not run"
    echo "bmcompare --sweep filtered: only the rows, columns and tables that ran" ;;
  corpora)
    "$python" "$checks" make-corpora "$work" || fail "cannot make the small corpora"
    given=(--sweep --corpora="$work/corpora" --corpora-manifest="$work/manifest.tsv")
    run "$@" "${given[@]}" --families=dna,prose --lengths=2,8,32 --patterns=2 \
      --benchmark_repetitions=1 --benchmark_format=json
    [ "$status" -eq 0 ] || fail "exit code $status: $(tail -3 "$work/err")"
    "$python" "$checks" corpus-cells "$work/out" || fail "the corpus cells were not all measured"
    # The size axis: each corpus cut to 1 KiB and repeated to 10000 bytes, every cell checked.
    run "$@" "${given[@]}" --families=dna,prose --lengths=8 --patterns=2 --text-sizes=10000,1KiB \
      --benchmark_repetitions=1 --benchmark_format=json
    [ "$status" -eq 0 ] || fail "--text-sizes: exit code $status: $(tail -3 "$work/err")"
    "$python" "$checks" text-sizes "$work/out" || fail "--text-sizes: the cells or the context are wrong"
    grep -q '^By text size: median ticks per byte of the absent patterns' "$work/err" ||
      fail "--text-sizes: no size table"
    grep -Eq '^dna, m8 +1KiB +10000 *$' "$work/err" || fail "--text-sizes: no dna table by size"
    manifest="--corpora-manifest=$work/manifest.tsv"
    cases=(
      "--sweep --corpora=$work/changed $manifest --families=dna|corpus 'dna' \\(test-dna 1.0-1, .*\\) has SHA-256 [0-9a-f]{64}, not the recorded [0-9a-f]{64}; fetch it with: tools/fetch-corpora --only dna --cache"
      "--sweep --corpora=$work/changed $manifest --families=prose,dna|corpus 'prose' .* is missing"
      "--sweep --corpora=$work/short $manifest --families=dna|corpus 'dna' .* is 5999 bytes, not the recorded 6000; fetch it with"
      "--sweep --corpora=$work/nowhere $manifest --families=prose|corpus 'prose' .* is missing; fetch it with: tools/fetch-corpora --only prose"
      "--sweep --corpora=$work/corpora $manifest --families=binary|corpus 'binary' is not in \"$work/manifest.tsv\""
      "--sweep --corpora-manifest=$work/nowhere.tsv --families=dna|cannot open corpus manifest"
      "--sweep --corpora-manifest=$work/corpora/dna --families=dna|corpus manifest line 1 is not"
    )
    expect_refusals "$@"
    echo "bmcompare --sweep on corpora: measured when right; refused, naming the fetch, when not" ;;
  wrong-candidate)
    "$@" --sweep --families=rand4,repetitive-last --lengths=8,16 --patterns=2 --text-size=4096 \
      --benchmark_repetitions=1 >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "exit code $status, expected 1"
    for cell in rand4/m8 rand4/m16 repetitive-last/m8 repetitive-last/m16; do
      family=${cell%/*} m=${cell#*/m}
      grep -q "test::wrong_on_miss/$cell/absent .*ERROR OCCURRED: 'test::wrong_on_miss in $family, m $m, absent pattern 0 returned 0, expected -1'" \
        "$work/out" || fail "no error for test::wrong_on_miss in $cell/absent: $(grep ERROR "$work/out")"
    done
    # A miss answered 0 is also an occurrence at every offset where the every-occurrence
    # search of rand4 ends with a miss; the repetitive text's rest always holds the pattern.
    for m in 8 16; do
      grep -q "test::wrong_on_miss/rand4/m$m/every .*ERROR OCCURRED: 'test::wrong_on_miss in rand4, m $m, every pattern 0 found [0-9]* occurrences (offsets' checksum [0-9]*), expected 1 occurrences" \
        "$work/out" || fail "no error for test::wrong_on_miss in rand4/m$m/every: $(grep ERROR "$work/out")"
    done
    [ "$(grep -c 'test::wrong_on_miss/.*ERROR OCCURRED' "$work/out")" -eq 6 ] ||
      fail "other cells failed too: $(grep ERROR "$work/out")"
    # One search that skips the occurrences overlapping a match and one that stops after the
    # first: right in every found and absent cell, wrong in the every-occurrence cells of the
    # repetitive text, where every position matches, each named with its cell and pattern.
    for planted in skips_overlaps stops_after_first; do
      for m in 8 16; do
        grep -q "test::$planted/repetitive-last/m$m/every .*ERROR OCCURRED: 'test::$planted in repetitive-last, m $m, every pattern 0 found [0-9]* occurrences (offsets' checksum [0-9]*), expected $((4096 - m + 1)) occurrences" \
          "$work/out" || fail "no error for test::$planted in repetitive-last/m$m/every: $(grep ERROR "$work/out")"
      done
      grep -E "test::$planted/[^ ]*/(found|absent) .*ERROR" "$work/out" &&
        fail "test::$planted failed where only the first occurrence counts"
    done
    errors=$(grep -c 'ERROR OCCURRED' "$work/out")
    grep -Eq '^test::wrong_on_miss/rand4/m16/found .* ticks_per_byte=' "$work/out" ||
      fail "the wrong candidate's found cell was not measured"
    tr '\r' '\n' <"$work/err" | grep -q "^bmcompare: $errors sweep cell(s) returned a wrong result" ||
      fail "no closing line on standard error: $(tr '\r' '\n' <"$work/err" | tail -3)"
    # With --summary-only there is no table to show the errors in: they come on standard error.
    "$@" --sweep --summary-only --families=rand4 --lengths=16 --patterns=2 --text-size=4096 \
      --benchmark_repetitions=1 >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "--summary-only: exit code $status, expected 1"
    tr '\r' '\n' <"$work/err" | grep -q "^bmcompare: test::wrong_on_miss in rand4, m 16, absent pattern 0" ||
      fail "--summary-only: the error is not on standard error"
    grep -q '^bmcompare sweep summary' "$work/out" || fail "--summary-only: no summary on standard output"
    echo "bmcompare --sweep with wrong candidates: the cells each is wrong in failed, named, exit code 1" ;;
  *) fail "unknown mode" ;;
esac
