#!/usr/bin/env bash
# Runs bmcompare as a user would and checks how it ends; never how fast anything was.
#   bmcompare_test.sh MODE PROGRAM...
#   bad-input   every bad command line in the table below must end with exit code 2 and exactly
#               one line on standard error that names the problem
#   fixture     a short pass over bmbench's own scenarios: exit code 0, every result checked,
#               the summary printed
#   user-data   the same on a small generated text, with patterns found at the start, in the
#               middle, at the end, not at all, one byte long and longer than the text
#   edge-lengths  a one-byte pattern measured by every candidate whose shortest pattern is one
#               byte (n/a only for BMBinS and BMB2), and a pattern exactly as long as the text
#               searched and measured, never "checked" as one longer than the text
#   summary-only  --summary-only: the summary alone on standard output, its columns labelled,
#               standard error only the progress line
#   filtered    under --benchmark_filter only the rows and columns that ran, each bar its ratio
#   json        the JSON's context names the text and every pattern, escaped, with its expected
#               offset; patterns with a NUL byte, a newline and a leading "--" found where they are
#   list        --list names every candidate with its kind, class search and shortest pattern,
#               and the sweep's families, as text and as JSON; a run's context says the same
#   every       --every: each pattern's occurrences, overlapping ones included, counted above
#               its figures, in the legend and in the JSON's context; every candidate checked
#   wrong-candidate  PROGRAM has one deliberately wrong candidate: exactly one failed check ends
#               in exit code 1, and the summary marks that one cell
set -u
mode=$1
shift
program_words=$#
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL ($mode): $*" >&2; exit 1; }

# shellcheck source=../command_line_checks.sh
source "$(dirname "$0")/../command_line_checks.sh"

# A tiny minimum time and one repetition: enough to run and check every candidate once.
short=(--benchmark_min_time=0.001 --benchmark_repetitions=1)

case $mode in
  bad-input)
    printf 'some text to search' >"$work/text"
    : >"$work/empty"
    mkdir "$work/folder"
    # 2^31 bytes, sparse, so nothing is written: refused on its size before it is read.
    truncate -s 2147483648 "$work/huge"
    # Short enough alone, too long beside a 2-byte pattern: refused before it is read too (a
    # read would end in a different message).
    truncate -s 2147483645 "$work/nearly-huge"
    # Each case: the arguments, then a pattern the one error line must match.
    cases=(
      "--text $work/missing --pattern x|cannot open text file .*missing.*: No such file"
      "--text $work/folder --pattern x|text file .*folder.* is a directory"
      "--text $work/empty --pattern x|text file .*empty.* is empty"
      "--text $work/text --pattern=|empty pattern"
      "--text $work/text --pattern x --pattern=|empty pattern"
      "--text $work/text|--text needs at least one --pattern"
      "--pattern x|--pattern needs --text"
      "--every --pattern x|--every needs --text FILE"
      "--every|--every needs --text FILE"
      "--text $work/text --pattern|--pattern needs a text"
      "--pattern x --text|--text needs a file name"
      "--text $work/text --text $work/text --pattern x|--text given twice"
      "--text /dev/zero --pattern x|(text file '/dev/zero' is a device, not a file|not enough memory to hold text file '/dev/zero')"
      "--benchmark_repetitions=-3|--benchmark_repetitions: '-3' is not a number of repetitions from 1 to 1000"
      "--benchmark_repetitions=0|--benchmark_repetitions: '0' is not a number of repetitions"
      "--benchmark_repetitions=1001|--benchmark_repetitions: '1001' is not a number of repetitions"
      "--text $work/huge --pattern x|is 2147483648 bytes; the routines' 32-bit lengths allow at most"
      "--text $work/nearly-huge --pattern xy|is 2147483645 bytes; the routines' 32-bit lengths beside a pattern of 2 bytes allow at most 2147483644"
      "--frobnicate|unknown option .*--frobnicate"
      "stray|unknown option .*stray"
      "--textX|unknown option .*'--textX'"
      "--text= --pattern x|--text needs a file name"
      "--text $work/text --pattern a\\q|pattern 1: unknown escape"
      "--text $work/text --pattern a\\x4|pattern 1: .x needs exactly two hex digits"
      "--text $work/text --pattern-file $work/missing|cannot open pattern file .*missing"
      "--text $work/text --pattern-file $work/empty|pattern file .*empty.* is empty"
      "--summary-only=yes|--summary-only takes no value"
      "--list=all|--list takes no value"
      "--benchmark_filter=nomatch|Failed to match any benchmarks.*; --list shows the candidates"
      "--summary-onyl|unknown option .*'--summary-onyl'; did you mean --summary-only\\?"
      "--benchmark_fliter=x|did you mean --benchmark_filter\\?"
      "--benchmark_min_time=0.5s|unknown option or bad flag value '--benchmark_min_time=0.5s'"
    )
    expect_refusals "$@"
    # -h is --help: the same usage on standard output, exit code 0.
    run "$@" --help
    [ "$status" -eq 0 ] || fail "--help: exit code $status"
    [ ! -s "$work/err" ] || fail "--help wrote to standard error: $(cat "$work/err")"
    mv "$work/out" "$work/long-help"
    run "$@" -h
    [ "$status" -eq 0 ] || fail "-h: exit code $status"
    [ ! -s "$work/err" ] || fail "-h wrote to standard error: $(cat "$work/err")"
    head -n 1 "$work/out" | grep -q '^usage: bmcompare' || fail "-h prints no usage"
    cmp -s "$work/out" "$work/long-help" || fail "-h and --help print different texts"
    # One help text for both modes, the sweep's options in it, every line in 80 columns.
    awk 'length > 80 { print; bad = 1 } END { exit bad }' "$work/long-help" >"$work/wide" ||
      fail "--help lines wider than 80 columns: $(cat "$work/wide")"
    for option in --sweep --quick --families --lengths --patterns --rounds --text-sizes --seed; do
      grep -q -- "$option" "$work/long-help" || fail "--help does not name $option"
    done
    run "$@" --sweep --help
    cmp -s "$work/out" "$work/long-help" || fail "--sweep --help and --help print different texts"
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
    # An iteration of Google Benchmark's table is one span of many calls: its columns say so.
    grep -Eq '^Benchmark +Span time +Span CPU +Iterations' "$work/out" ||
      fail "the table's time columns are not named for a span: $(grep -m 1 '^Benchmark' "$work/out")"
    # The console's context, on standard error, names the scenarios as the JSON's does.
    if [ "$mode" = fixture ]; then scenarios=beginning,middle,end,not_found; else scenarios=p1,p2,p3,p4,p5,p6; fi
    grep -qx "bmcompare_scenarios: $scenarios" "$work/err" || fail "no context line names the scenarios"
    # The pattern longer than the text is said before the run, not only marked after it.
    if [ "$mode" = user-data ]; then
      grep -q '^bmcompare: warning: pattern p6 (300 bytes) is longer than the text (' "$work/err" ||
        fail "no warning of the pattern longer than the text: $(head -n 3 "$work/err")"
    else
      grep -q 'warning' "$work/err" && fail "a warning for bmbench's own scenarios: $(cat "$work/err")"
    fi
    grep -Eq '(^| )FAILED( |$)' "$work/out" && fail "the summary marks a failure"
    sed -n '/^bmcompare summary/,$p' "$work/out" | awk 'length > 100 { exit 1 }' ||
      fail "a summary line is longer than 100 columns"
    echo "bmcompare $mode: every candidate checked, summary printed, exit code 0" ;;
  every)
    # "aaaa" in "aaaaaaa" 4 times, "abab" in "abababab" 3 times, overlapping; "zz" nowhere.
    printf 'aaaaaaa-abababab' >"$work/text"
    run "$@" --summary-only --every --text "$work/text" --pattern aaaa --pattern abab \
      --pattern zz "${short[@]}" --benchmark_out="$work/out.json"
    [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/err")"
    grep -Eq '^occurrences +4 +3 +0$' "$work/out" ||
      fail "no occurrences row of 4, 3 and 0: $(cat "$work/out")"
    for line in '  p1: 4 bytes, 4 occurrences, the first at 0, "aaaa"' \
                '  p2: 4 bytes, 3 occurrences, the first at 8, "abab"' '  p3: 2 bytes, 0 occurrences, "zz"'; do
      grep -qxF "$line" "$work/out" || fail "no legend line '$line': $(cat "$work/out")"
    done
    grep -Eq '^BMFen +[0-9]+' "$work/out" || fail "BMFen has no figure: $(cat "$work/out")"
    grep -q '"bmcompare_occurrences_p1": "4"' "$work/out.json" &&
      grep -q '"bmcompare_occurrences_p2": "3"' "$work/out.json" &&
      grep -q '"bmcompare_occurrences_p3": "0"' "$work/out.json" ||
      fail "the JSON's context lacks the counts: $(grep occurrences "$work/out.json")"
    echo "bmcompare every: each pattern's occurrences counted, overlapping ones included" ;;
  edge-lengths)
    for word in alpha bravo charlie delta echo foxtrot golf hotel india juliett; do
      printf '%s %s, ' "$word" "$word"
    done >"$work/text"
    # p1: one byte the text lacks, so the skip chains run too; p2: the whole text, one window.
    run "$@" --summary-only --text "$work/text" --pattern z --pattern-file "$work/text" "${short[@]}"
    [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/err")"
    legend=$(grep -E '^  p2: ' "$work/out")
    bytes=$(wc -c <"$work/text" | tr -d ' ')
    case $legend in
      "  p2: $bytes bytes, expected 0, "*) ;;
      *) fail "p2 is not the whole text, found at 0: $legend" ;;
    esac
    case $legend in *"longer than the text"*) fail "p2, as long as the text, taken for longer: $legend" ;; esac
    grep -q 'checked' <(sed -n '/^ *p1 *p2/,/^$/p' "$work/out") &&
      fail "a pattern as long as the text is shown as checked: $(cat "$work/out")"
    # The main table: candidate, then ticks (or a placeholder) and ratio for p1, then p2.
    sed -n '/^ *p1 *p2/,/^$/p' "$work/out" | sed -n '3,$p' | awk '
      NF == 0 { next }
      { name = $1; p1 = $2 }
      name == "BMBinS" || name == "BMB2" {
        if (p1 != "n/a") { print name " has a figure for a one-byte pattern: " $0; bad = 1 }
        next
      }
      name ~ /^(BMDor|BMFen|horspool|quick_search|memmem|std::|string_view::|skip_chain_)/ {
        if (p1 !~ /^[0-9]+M?$/) { print name " not measured at m = 1: " $0; bad = 1 }
        seen[name] = 1
      }
      END {
        split("BMDor BMFen horspool quick_search std::search string_view::find", needed, " ")
        for (i in needed) if (!(needed[i] in seen)) { print "no row for " needed[i]; bad = 1 }
        exit bad
      }' >"$work/rows" || fail "at m = 1: $(cat "$work/rows")"
    # memmem where the C library has it: listed by --help when it is left out.
    if ! "$@" --help | grep -q 'memmem'; then
      grep -Eq '^memmem +[0-9]' "$work/out" || fail "memmem not measured at m = 1: $(cat "$work/out")"
    fi
    echo "bmcompare edge-lengths: m = 1 measured where the contract allows it, m = n searched" ;;
  summary-only)
    run_at_terminal "$@" --summary-only "${short[@]}"
    [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/err")"
    [ "$(grep -m 1 . "$work/out")" = "bmcompare summary: median ticks per call, and the ratio to std::bmh_per_call" ] ||
      fail "standard output does not begin with the summary: $(head -n 3 "$work/out")"
    grep -Eq '^-{20}|Iterations|ERROR' "$work/out" && fail "Google Benchmark's table is on standard output"
    # Standard error holds the progress line's states, each after a carriage return, and the
    # blanks that clear it: nothing else.
    tr '\r' '\n' <"$work/err" | grep -Ev '^ *$|^bmcompare: [0-9]+( of [0-9]+)? repetitions done, [0-9]+ s(, about [0-9]+ s left)?; [0-9]+( of [0-9]+)? benchmarks reported(; running [^ ]+)? *$' >"$work/rest"
    [ ! -s "$work/rest" ] || fail "standard error holds more than the progress line: $(cat "$work/rest")"
    if [ "$program_words" -eq 1 ]; then
      # (that the count moves while the interleaved repetitions run: bmcompare.progress.scenarios)
      grep -q 'bmcompare: [0-9]* of [0-9]* repetitions done' "$work/err" || fail "no progress line"
    else
      grep -q $'\r' "$work/err.raw" && fail "a carriage return on standard error, which is no terminal"
    fi
    # Every column labelled: the scenarios over the cells, then the unit of each half of a cell
    # and of the bar.
    grep -Eq '^ +beginning +middle +end +not_found +bar$' "$work/out" || fail "no scenario header"
    grep -Eq '^candidate( +ticks ratio){4} +# = 0\.2x$' "$work/out" || fail "no unit header"
    awk 'length > 100 { exit 1 }' "$work/out" || fail "a summary line is longer than 100 columns"
    echo "bmcompare summary-only: the summary alone, labelled, progress on standard error" ;;
  filtered)
    run "$@" --summary-only "${short[@]}" '--benchmark_filter=^(BMBinS|std::bmh_per_call)/(middle|end)$'
    [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/err")"
    # The table's rows: only the two candidates that ran, under a header of the two scenarios.
    sed -n '/^ *middle/,/^$/p' "$work/out" >"$work/table"
    [ "$(sed -n 1p "$work/table" | tr -s ' ')" = " middle end bar" ] ||
      fail "the columns are not those that ran: $(sed -n 1p "$work/table")"
    [ "$(sed -n '3,$p' "$work/table" | awk 'NF { print $1 }' | tr '\n' ' ')" = "BMBinS std::bmh_per_call " ] ||
      fail "the rows are not those that ran: $(cat "$work/table")"
    grep -Eq '(^| )-( |$)' "$work/table" && fail "a cell that did not run is shown: $(cat "$work/table")"
    grep -q 'Each against the textbook search' "$work/out" && fail "a class table with no baseline run"
    # The bar is the ratio, one # per 0.2x, whatever else ran.
    sed -n '3,$p' "$work/table" | awk 'NF {
      # The ratio shown is rounded to 0.01: the bar may be either of the lengths around it. Every
      # bar has at least one #, and at most ten characters (nine # and a > past 2x); a run
      # disturbed by the load of the machine can give either end.
      ratio = $(NF - 1); sub(/x~?$/, "", ratio)
      low = int((ratio - 0.005) / 0.2 + 0.5); high = int((ratio + 0.005) / 0.2 + 0.5)
      if (low < 1) low = 1
      if (high < 1) high = 1
      if ($NF ~ />$/) { if (high <= 10) { print "bar " $NF " for ratio " ratio; bad = 1 } }
      else if (length($NF) < low || length($NF) > high) { print "bar " $NF " for ratio " ratio; bad = 1 }
    } END { exit bad }' >"$work/bars" || fail "a bar is not its ratio's length: $(cat "$work/bars")"
    echo "bmcompare filtered: only the rows and columns that ran, each bar its ratio" ;;
  json)
    # A text with a NUL byte, a newline and a flag-like word at offsets the test knows.
    printf 'pad pad x\0y pad a\nb pad --benchmark_repetitions=3 end' >"$work/text"
    printf 'a\nb' >"$work/newline-pattern"
    run "$@" --list --benchmark_format=json
    [ "$status" -eq 0 ] || fail "--list: exit code $status: $(cat "$work/err")"
    cp "$work/out" "$work/list"
    run_at_terminal "$@" --text "$work/text" --pattern 'x\x00y' --pattern-file "$work/newline-pattern" \
      --pattern --benchmark_repetitions=3 --benchmark_format=json "${short[@]}"
    [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/err")"
    python3 - "$work/out" "$work/text" "$work/list" <<'PYTHON' || fail "the JSON's context is wrong"
import json, sys
report = json.load(open(sys.argv[1]))
context = report["context"]
size = len(open(sys.argv[2], "rb").read())
candidates = json.load(open(sys.argv[3]))["candidates"]
def joined(rows, kind=None):
    return ",".join(row["name"] for row in rows if kind is None or row["kind"] == kind)
expected = {
    "bmcompare_text": '"' + sys.argv[2] + '"',
    "bmcompare_text_bytes": str(size),
    "bmcompare_scenarios": "p1,p2,p3",
    "bmcompare_pattern_p1": '"x\\x00y"',
    "bmcompare_expected_p1": "8",
    "bmcompare_pattern_p2": '"a\\nb"',
    "bmcompare_expected_p2": "16",
    "bmcompare_pattern_p3": '"--benchmark_repetitions=3"',
    "bmcompare_expected_p3": "24",
    "bmcompare_seed": "none",
    # What tools/bmplot reads to tell the modes apart and to draw the routines and the chains.
    "bmcompare.mode": "scenarios",
    "bmcompare.routines": joined(candidates, "routine"),
    "bmcompare.chains": joined(candidates, "floor"),
    # The same facts as --list, for a script that has only the result file.
    "bmcompare.candidates": joined(candidates),
    "bmcompare.kinds": ",".join(row["name"] + "=" + row["kind"] for row in candidates),
    "bmcompare.classes": ",".join(row["name"] + "=" + row["class"] for row in candidates
                                  if row["kind"] == "routine"),
}
wrong = {key: (context.get(key), value) for key, value in expected.items() if context.get(key) != value}
if wrong:
    sys.exit(f"context (found, expected): {wrong}")
names = {run["run_name"] for run in report["benchmarks"]}
if not {"BMBinS/p1", "BMFen/p2", "string_view::find/p3"} <= names:
    sys.exit(f"benchmarks missing: {sorted(names)}")
PYTHON
    if [ "$program_words" -eq 1 ]; then
      grep -Eq 'bmcompare: [0-9]+( of [0-9]+)? repetitions done' "$work/err" || fail "no progress line beside JSON"
    fi
    # The summary goes to standard error beside JSON; its legend shows each pattern escaped.
    grep -Fxq '  p1: 3 bytes, expected 8, "x\x00y"' "$work/err" || fail "legend of p1: $(cat "$work/err")"
    grep -Fxq '  p2: 3 bytes, expected 16, "a\nb"' "$work/err" || fail "legend of p2"
    grep -Fxq '  p3: 25 bytes, expected 24, "--benchmark_repetitions=3"' "$work/err" || fail "legend of p3"
    echo "bmcompare json: the context names the text and the escaped patterns, each found where it is" ;;
  list)
    run "$@" --list --benchmark_format=json
    [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "standard error is not empty: $(cat "$work/err")"
    cp "$work/out" "$work/list.json"
    run "$@" --list
    [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/err")"
    python3 - "$work/list.json" "$work/out" <<'PYTHON' || fail "--list is wrong"
import json, sys
listed = json.load(open(sys.argv[1]))
text = open(sys.argv[2]).read().splitlines()
kinds = {"routine", "textbook", "leader", "library", "floor", "loaded"}
names = [row["name"] for row in listed["candidates"]]
if len(names) != len(set(names)) or not names:
    sys.exit(f"candidates missing or named twice: {names}")
for row in listed["candidates"]:
    if row["kind"] not in kinds or row["shortest_pattern"] < 1 or "," in row["name"] or "=" in row["name"]:
        sys.exit(f"bad row: {row}")
    # A routine is measured against the textbook search of its class, as is a floor of a class.
    if (row["kind"] == "routine" or row["class"]) and row["class"] not in names:
        sys.exit(f"class of {row['name']} is no candidate: {row}")
    line = [words for words in (l.split() for l in text) if words and words[0] == row["name"]]
    if [words[:4] for words in line] != [[row["name"], row["kind"], row["class"] or "-", str(row["shortest_pattern"])]]:
        sys.exit(f"the text does not list {row}: {line}")
    # The prepared state: unknown (null), or a size that the text gives the same way.
    # Only a library's or a loaded searcher's state may be unknown; the ones written here say
    # theirs, and a routine's, a textbook search's or a skip chain's is a shift table at least.
    state = row["state_bytes"]
    if state is None:
        if row["kind"] not in ("library", "loaded"):
            sys.exit(f"the state of {row['name']} is not given: {row}")
        shown = "unknown"
    else:
        shown = str(state["constant"]) + (f" + {state['per_pattern_byte']}m" if state["per_pattern_byte"] else "")
        shown += ": " + state["where"]
        if (row["kind"] in ("routine", "textbook") or row["class"]) and state["constant"] < 256:
            sys.exit(f"a shift table of under 256 bytes: {row}")
    if not " ".join(line[0][4:]) == shown:
        sys.exit(f"the text shows the state of {row['name']} as {line[0][4:]}, not {shown}")
if not [row for row in listed["candidates"] if row["kind"] == "routine"]:
    sys.exit("no routine listed")
# The tables the leaders' files describe: 256 32-bit moves (hash_q), 256 32-bit masks (sbndm_q),
# none (two_way, the pair filters).
described = {"hash_q": 1024, "sbndm_q": 1024, "two_way": 0, "simd_pair": 0}
for row in listed["candidates"]:
    if row["name"] in described and (row["state_bytes"] or {}).get("constant") != described[row["name"]]:
        sys.exit(f"{row['name']} lists its state as {row['state_bytes']}, not {described[row['name']]} bytes")
families = [row["name"] for row in listed["families"]]
for family in families:
    if not any(l.split()[:1] == [family] for l in text):
        sys.exit(f"the text does not list family {family}")
if "repetitive" not in {row["group"] for row in listed["families"]}:
    sys.exit("no family of the repetitive group")
PYTHON
    echo "bmcompare list: every candidate with kind, class, shortest pattern and state, as text and JSON" ;;
  wrong-candidate)
    run "$@" "${short[@]}" --summary-only '--benchmark_filter=^test::wrong_on_miss/'
    [ "$status" -eq 1 ] || fail "exit code $status with one wrong result, expected 1"
    grep -q 'test::wrong_on_miss in not_found returned 0, expected -1' "$work/err" ||
      fail "the failed check is not reported: $(cat "$work/err")"
    tail -n 1 "$work/err" | grep -qx 'bmcompare: 1 benchmark(s) returned a wrong result; see the errors above' ||
      fail "the last line does not count one failure: $(tail -n 1 "$work/err")"
    grep -Eq '^test::wrong_on_miss( +[0-9]+M?){3} +FAILED$' "$work/out" ||
      fail "the summary does not mark the one failed cell: $(cat "$work/out")"
    echo "bmcompare wrong-candidate: one wrong result, exit code 1" ;;
  *) fail "unknown mode" ;;
esac
