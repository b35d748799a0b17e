#!/usr/bin/env bash
# Runs bmcompare with searchers loaded by --candidate, as a user would, and checks how it ends;
# never how fast anything was.
#   candidate_test.sh MODE PYTHON KEY=LIBRARY... -- PROGRAM...
# The libraries, by key: example (examples/plain_scan.c), wrong (answers 0 for a miss), prepared
# (with the prepared form, shortest pattern 2), null_state (the same, no state for m = 16),
# horspool (bmcompare's own textbook Horspool),
# and the refused ones: version, name_clash, half_prepared, no_search.
#   example-sweep      --sweep --quick: the example runs in exactly the cells where BMDor runs,
#                      every one checked; it is in the summary and the rank table; the context
#                      names its file, size and SHA-256, and lists it, of the kind "loaded"
#   example-scenarios  the scenario mode: the example in every scenario, in the summary
#   wrong              the wrong library fails exactly its not-found scenario, and in a sweep
#                      exactly its absent cells, each with the usual error; exit code 1
#   refusals           each refused library, a file that is not a library, one that is not
#                      there and a name given twice: one line naming the file, exit code 2,
#                      nothing run, in both modes; --help says that loading runs the library
#   two                two --candidate options add two rows, in both modes and in --list
#   prepared           the prepared form adds its _prebuilt row; both pass, neither below
#                      the library's shortest pattern; a null state fails exactly its cells
#   bare-name          a bare name is the working directory's file, never one found on the
#                      library path; a name without an extension is that file alone
set -u
mode=$1
python=$2
shift 2
declare -A library
while [ "$1" != -- ]; do
  library[${1%%=*}]=${1#*=}
  shift
done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL (candidate $mode): $*" >&2; exit 1; }
# shellcheck source=../command_line_checks.sh
source "$(dirname "$0")/../command_line_checks.sh"

short=(--benchmark_min_time=0.001 --benchmark_repetitions=1)
scenarios=(beginning middle end not_found)

# check_json FILE EXPECTED-ROWS... : no benchmark failed, every expected run name is there.
check_json() {
  "$python" - "$@" <<'EOF'
import json, sys
result = json.load(open(sys.argv[1]))
names = set()
for run in result["benchmarks"]:
    assert not run.get("error_occurred"), run["name"] + ": " + run.get("error_message", "")
    names.add(run["run_name"])
missing = set(sys.argv[2:]) - names
assert not missing, "not run: %s" % sorted(missing)
EOF
}

case $mode in
  example-sweep)
    example=${library[example]}
    run "$@" --sweep --quick --candidate "$example" --benchmark_format=json
    [ "$status" -eq 0 ] || fail "exit code $status: $(tr '\r' '\n' <"$work/err" | tail -3)"
    grep -Eq '^ +[0-9]+ +plain_scan ' "$work/err" || fail "plain_scan is not in the rank table"
    sed -n '/^bmcompare sweep summary/,/^Rank/p' "$work/err" | grep -q '^plain_scan ' ||
      fail "plain_scan is not in the per-family tables"
    "$python" - "$work/out" "$example" "$(wc -c <"$example")" <<'EOF' || fail "the JSON is wrong"
import hashlib, json, re, sys
result = json.load(open(sys.argv[1]))
context = result["context"]
path, size = sys.argv[2], sys.argv[3]
literal = '"' + path.replace("\\", "\\\\").replace('"', '\\"') + '"'
expected = {
    "bmcompare.loaded.plain_scan.file": literal,
    "bmcompare.loaded.plain_scan.bytes": size,
    "bmcompare.loaded.plain_scan.sha256": hashlib.sha256(open(path, "rb").read()).hexdigest(),
}
wrong = {key: (context.get(key), value) for key, value in expected.items() if context.get(key) != value}
assert not wrong, "context (found, expected): %s" % wrong
assert "plain_scan=loaded" in context["bmcompare.kinds"].split(","), context["bmcompare.kinds"]
assert context["bmcompare.candidates"].split(",")[-1] == "plain_scan", context["bmcompare.candidates"]
cells = {}
name = re.compile(r"^(.+)/([^/]+/m[0-9]+/(found|absent|every))$")
for run in result["benchmarks"]:
    assert not run.get("error_occurred"), run["name"] + ": " + run.get("error_message", "")
    candidate, cell, _ = name.match(run["run_name"]).groups()
    cells.setdefault(candidate, set()).add(cell)
assert cells["plain_scan"] == cells["BMDor"], "plain_scan ran in %s, BMDor in %s" % (
    sorted(cells["plain_scan"]), sorted(cells["BMDor"]))
assert any(cell.endswith("absent") for cell in cells["plain_scan"]), "no absent cell"
EOF
    echo "bmcompare --sweep --quick --candidate: the example in every cell, checked and ranked" ;;
  example-scenarios)
    run "$@" --candidate "${library[example]}" "${short[@]}" --benchmark_format=json
    [ "$status" -eq 0 ] || fail "exit code $status: $(tail -3 "$work/err")"
    check_json "$work/out" "${scenarios[@]/#/plain_scan/}" || fail "the JSON lacks a scenario"
    grep -Eq '^plain_scan( +[0-9]+M? +(>999|[0-9.]+)x~?){4} ' "$work/err" ||
      fail "plain_scan is not in the summary: $(cat "$work/err")"
    echo "bmcompare --candidate: the example in every scenario, checked and summarised" ;;
  wrong)
    run "$@" --candidate "${library[wrong]}" "${short[@]}" --summary-only \
      '--benchmark_filter=^wrong_on_miss/'
    [ "$status" -eq 1 ] || fail "exit code $status with one wrong result, expected 1"
    grep -q 'wrong_on_miss in not_found returned 0, expected -1' "$work/err" ||
      fail "the failed check is not reported: $(cat "$work/err")"
    tail -n 1 "$work/err" |
      grep -qx 'bmcompare: 1 benchmark(s) returned a wrong result; see the errors above' ||
      fail "the last line does not count one failure: $(tail -n 1 "$work/err")"
    grep -Eq '^wrong_on_miss( +[0-9]+M?){3} +FAILED$' "$work/out" ||
      fail "the summary does not mark exactly the one failed cell: $(cat "$work/out")"
    run "$@" --sweep --candidate "${library[wrong]}" --families=rand4,repetitive-last \
      --lengths=8,16 --patterns=2 --text-size=4096 --benchmark_repetitions=1 \
      '--benchmark_filter=^wrong_on_miss/'
    [ "$status" -eq 1 ] || fail "sweep: exit code $status, expected 1"
    for cell in rand4/m8 rand4/m16 repetitive-last/m8 repetitive-last/m16; do
      family=${cell%/*} m=${cell#*/m}
      grep -q "^wrong_on_miss/$cell/absent .*ERROR OCCURRED: 'wrong_on_miss in $family, m $m, absent pattern 0 returned 0, expected -1'" \
        "$work/out" || fail "sweep: no error for $cell/absent: $(grep ERROR "$work/out")"
      grep -Eq "^wrong_on_miss/$cell/found .* ticks_per_byte=" "$work/out" ||
        fail "sweep: the found cell $cell was not measured"
    done
    # A miss answered 0 is an occurrence at every offset where rand4's every-occurrence search
    # ends with a miss; the repetitive text's rest always holds the pattern.
    for m in 8 16; do
      grep -q "^wrong_on_miss/rand4/m$m/every .*ERROR OCCURRED: 'wrong_on_miss in rand4, m $m, every pattern 0 found [0-9]* occurrences" \
        "$work/out" || fail "sweep: no error for rand4/m$m/every: $(grep ERROR "$work/out")"
    done
    [ "$(grep -c 'ERROR OCCURRED' "$work/out")" -eq 6 ] ||
      fail "sweep: other cells failed too: $(grep ERROR "$work/out")"
    tr '\r' '\n' <"$work/err" | grep -q '^bmcompare: 6 sweep cell(s) returned a wrong result' ||
      fail "sweep: no closing line: $(tail -3 "$work/err")"
    echo "bmcompare --candidate with a wrong library: exactly its wrong cells failed, exit code 1" ;;
  refusals)
    printf 'not a library' >"$work/not-a-library.so"
    example=${library[example]}
    cases=(
      "--candidate $work/missing.so|cannot open candidate library '.*missing.so': No such file"
      "--candidate $work/not-a-library.so|candidate library '.*not-a-library.so' does not load: ."
      "--candidate ${library[no_search]}|candidate library '.*refused_no_search.*' exports no bmcompare_search$"
      "--candidate ${library[version]}|candidate library '.*refused_version.*' is written for interface version 99; this bmcompare knows version 1$"
      "--candidate ${library[name_clash]}|candidate library '.*refused_name_clash.*': the name 'BMBinS' from bmcompare_name is already a candidate's name$"
      "--candidate ${library[half_prepared]}|candidate library '.*refused_half_prepared.*' exports only part of bmcompare_prepare, bmcompare_search_prepared and bmcompare_release"
      "--candidate $example --candidate $example|candidate library '.*plain_scan.*': the name 'plain_scan' from its file name is already a candidate's name$"
      "--candidate $example --candidate ${library[version]}|candidate library '.*refused_version.*' is written for interface version 99"
      "--candidate|--candidate needs a library's file name"
      "--candidate=|--candidate needs a library's file name"
    )
    expect_refusals "$@"
    expect_refusals "$@" --sweep
    for help in --help "--sweep --help"; do
      # shellcheck disable=SC2086
      run "$@" $help
      [ "$status" -eq 0 ] || fail "$help: exit code $status"
      grep -q 'Loading a library runs its code' "$work/out" ||
        fail "$help does not say that loading a library runs its code"
    done
    echo "bmcompare --candidate refusals: ${#cases[@]} command lines in each mode refused with one line and exit code 2" ;;
  two)
    run "$@" --candidate "${library[example]}" --candidate "${library[horspool]}" "${short[@]}" \
      --benchmark_format=json '--benchmark_filter=^(plain_scan|horspool_loaded)/'
    [ "$status" -eq 0 ] || fail "exit code $status: $(tail -3 "$work/err")"
    check_json "$work/out" "${scenarios[@]/#/plain_scan/}" "${scenarios[@]/#/horspool_loaded/}" ||
      fail "the JSON lacks a row"
    [ "$(sed -n '/^bmcompare summary/,/^ticks:/p' "$work/err" | grep -Ec '^(plain_scan|horspool_loaded) ')" -eq 2 ] ||
      fail "the summary does not hold the two rows: $(cat "$work/err")"
    run "$@" --sweep --candidate "${library[example]}" --candidate "${library[horspool]}" \
      --families=rand4 --lengths=8 --patterns=2 --text-size=4096 --benchmark_repetitions=1 \
      --benchmark_format=json '--benchmark_filter=^(plain_scan|horspool_loaded)/'
    [ "$status" -eq 0 ] || fail "sweep: exit code $status: $(tail -3 "$work/err")"
    check_json "$work/out" plain_scan/rand4/m8/found plain_scan/rand4/m8/absent \
      horspool_loaded/rand4/m8/found horspool_loaded/rand4/m8/absent || fail "sweep: a row is missing"
    for list in --list "--sweep --list"; do
      # shellcheck disable=SC2086
      run "$@" $list --candidate "${library[example]}" --candidate "${library[horspool]}"
      [ "$status" -eq 0 ] || fail "$list: exit code $status: $(cat "$work/err")"
      [ "$(grep -Ec '^ *(plain_scan|horspool_loaded) +loaded +- +1( |$)' "$work/out")" -eq 2 ] ||
        fail "$list does not name the two loaded candidates: $(cat "$work/out")"
    done
    echo "bmcompare with two --candidate options: two rows, in both modes and in --list" ;;
  prepared)
    run "$@" --candidate "${library[prepared]}" "${short[@]}" --benchmark_format=json \
      '--benchmark_filter=^prepared_scan'
    [ "$status" -eq 0 ] || fail "exit code $status: $(tail -3 "$work/err")"
    check_json "$work/out" "${scenarios[@]/#/prepared_scan/}" "${scenarios[@]/#/prepared_scan_prebuilt/}" ||
      fail "the JSON lacks a row"
    run "$@" --sweep --candidate "${library[prepared]}" --families=rand4,english --lengths=1,8 \
      --patterns=2 --text-size=4096 --benchmark_repetitions=1 --benchmark_format=json \
      '--benchmark_filter=^prepared_scan'
    [ "$status" -eq 0 ] || fail "sweep: exit code $status: $(tail -3 "$work/err")"
    check_json "$work/out" prepared_scan{,_prebuilt}/{rand4,english}/m8/{found,absent,every} ||
      fail "sweep: a row is missing"
    grep -q '/m1/' "$work/out" && fail "sweep: the library ran below its shortest pattern"
    # A null state for m = 16: exactly those cells of the _prebuilt row fail, exit code 1.
    run "$@" --sweep --candidate "${library[null_state]}" --families=rand4 --lengths=8,16 \
      --patterns=2 --text-size=4096 --benchmark_repetitions=1 '--benchmark_filter=^null_state'
    [ "$status" -eq 1 ] || fail "a null state: exit code $status, expected 1"
    for set in found absent every; do
      grep -q "^null_state_prebuilt/rand4/m16/$set .*ERROR OCCURRED: 'null_state_prebuilt in rand4, m 16, $set pattern 0: bmcompare_prepare returned null'" \
        "$work/out" || fail "a null state: no error for m16/$set: $(grep ERROR "$work/out")"
    done
    [ "$(grep -c 'ERROR OCCURRED' "$work/out")" -eq 3 ] ||
      fail "a null state: other cells failed too: $(grep ERROR "$work/out")"
    echo "bmcompare --candidate with the prepared form: both rows checked, none below 2 bytes, a null state failed" ;;
  bare-name)
    example=${library[example]}
    file=$(basename "$example")
    mkdir "$work/here"
    # The working directory's file of that name, not a library, beside the real library on
    # every path a search would take: the library path, PATH, the program's own folder.
    printf 'not a library' >"$work/here/$file"
    cd "$work/here" || fail "no folder $work/here"
    export LD_LIBRARY_PATH WINEPATH
    LD_LIBRARY_PATH=$(dirname "$example") WINEPATH=$(dirname "$example")
    run "$@" --candidate "$file" "${short[@]}" '--benchmark_filter=^plain_scan/'
    unset LD_LIBRARY_PATH WINEPATH
    [ "$status" -eq 2 ] || fail "a bare name: exit code $status, expected 2"
    grep -q "^bmcompare: candidate library '$file' does not load" "$work/err" ||
      fail "a bare name was not the working directory's file: $(cat "$work/err")"
    # The real library under the same bare name loads, and under a name without an extension
    # (where the same name with ".dll" added is not a library) it is that file that loads.
    cp "$example" "$file"
    cp "$example" plain_scan_copy
    printf 'not a library' >plain_scan_copy.dll
    run "$@" --candidate "$file" --candidate plain_scan_copy "${short[@]}" --summary-only \
      '--benchmark_filter=^plain_scan'
    [ "$status" -eq 0 ] || fail "the working directory's libraries did not load: $(cat "$work/err")"
    grep -q '^plain_scan_copy ' "$work/out" || fail "the copy without an extension did not run"
    echo "bmcompare --candidate NAME: the working directory's file, never one searched for" ;;
  *) fail "unknown mode" ;;
esac
