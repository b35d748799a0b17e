#!/usr/bin/env bash
# Runs bmcompare with searchers loaded by --candidate, as a user would, and checks how it ends;
# never how fast anything was.
#   candidate_test.sh MODE PYTHON KEY=LIBRARY... -- PROGRAM...
# The libraries, by key: example (examples/plain_scan.c), wrong (answers 0 for a miss), the faulty
# ones by their fault (last_window, null_at_3, hang_at_256, read_past, write, and crash_staged and
# hang_staged_16, which fail only where the timing stages the pattern behind the text), prepared
# (with the prepared form, shortest pattern 2), null_state (the same, no state for m = 16),
# horspool (bmcompare's own textbook Horspool),
# and the refused ones: version, name_clash, half_prepared, no_search, shortest_zero.
#   example-sweep      --sweep --quick: the example runs in exactly the cells where BMDor runs,
#                      every one checked; it is in the summary and the rank table; the context
#                      names its file, size and SHA-256, and lists it, of the kind "loaded"
#   example-scenarios  the scenario mode: the example in every scenario, in the summary
#   wrong              the wrong library is left out by its proof, named with its smallest
#                      input, in both modes; the others run; exit code 1
#   refusals           each refused library, a file that is not a library, one that is not
#                      there, a name given twice and a _prebuilt row's name taken: one line
#                      naming the file, exit code 2, nothing run, in both modes; --help says
#                      that loading runs the library
#   two                two --candidate options add two rows, in both modes and in --list
#   prepared           the prepared form adds its _prebuilt row; both pass, neither below
#                      the library's shortest pattern; a null state fails exactly its cells
#   bare-name          a bare name is the working directory's file, never one found on the
#                      library path; a name without an extension is that file alone
#   faults             a library per fault its proof names (faulty.c, beside this script): each
#                      named with its fault and input, left out of every cell, the rest timed,
#                      exit 1
#   timed-faults       a library that passes its proof and fails while timed: named with its
#                      cell and pattern, the progress line at that cell, the result file valid
#                      JSON with what finished and the fault; exit code 1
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
# shellcheck source=../../command_line_checks.sh
source "$(dirname "$0")/../../command_line_checks.sh"
# The checks that read the JSON results, one command each.
checks="$(dirname "$0")/candidate_checks.py"

short=(--benchmark_min_time=0.001 --benchmark_repetitions=1)
scenarios=(beginning middle end not_found)

# check_json FILE EXPECTED-ROWS... : no benchmark failed, every expected run name is there.
check_json() {
  "$python" "$checks" ran "$@"
}

case $mode in
  example-sweep)
    example=${library[example]}
    run "$@" --sweep --quick --candidate "$example" --benchmark_format=json
    [ "$status" -eq 0 ] || fail "exit code $status: $(tr '\r' '\n' <"$work/err" | tail -3)"
    grep -Eq '^ +[0-9]+ +plain_scan ' "$work/err" || fail "plain_scan is not in the rank table"
    sed -n '/^bmcompare sweep summary/,/^Rank/p' "$work/err" | grep -q '^plain_scan ' ||
      fail "plain_scan is not in the per-family tables"
    "$python" "$checks" example-record "$work/out" "$example" || fail "the JSON is wrong"
    echo "bmcompare --sweep --quick --candidate: the example in every cell, checked and ranked" ;;
  example-scenarios)
    run "$@" --candidate "${library[example]}" "${short[@]}" --benchmark_format=json
    [ "$status" -eq 0 ] || fail "exit code $status: $(tail -3 "$work/err")"
    check_json "$work/out" "${scenarios[@]/#/plain_scan/}" || fail "the JSON lacks a scenario"
    grep -Eq '^plain_scan( +[0-9]+M? +(>999|[0-9.]+)x~?){4} ' "$work/err" ||
      fail "plain_scan is not in the summary: $(cat "$work/err")"
    echo "bmcompare --candidate: the example in every scenario, checked and summarised" ;;
  wrong)
    # Caught by its proof before any cell: named with its fault and its smallest input, left
    # out of every cell, the other candidates timed as usual, exit code 1.
    run "$@" --candidate "${library[wrong]}" "${short[@]}" --summary-only --proof-seconds=0 \
      '--benchmark_filter=^(wrong_on_miss|BMB2)/'
    [ "$status" -eq 1 ] || fail "exit code $status with a wrong library, expected 1"
    head -n 1 "$work/err" | grep -Eq '^bmcompare: candidate wrong_on_miss \(".*wrong_on_miss.*"\) left out: a wrong answer, 0 where the reference finds -1, from bmcompare_search on text "[^"]*" and pattern "[^"]*" \(the case table' ||
      fail "the proof's fault is not the first line: $(cat "$work/err")"
    tail -n 1 "$work/err" |
      grep -qx 'bmcompare: 1 candidate(s) left out after a fault in their proof; see the first lines' ||
      fail "the last line does not count the one left out: $(tail -n 1 "$work/err")"
    grep -Eq '^wrong_on_miss( +FAILED){4}$' "$work/out" ||
      fail "the summary does not mark every cell of the one left out: $(cat "$work/out")"
    grep -Eq '^BMB2( +[0-9]+M?){4}( |$)' "$work/out" || fail "BMB2 did not run beside it: $(cat "$work/out")"
    run "$@" --sweep --candidate "${library[wrong]}" --families=rand4 --lengths=8,16 --patterns=2 \
      --text-size=4096 --benchmark_repetitions=1 --proof-seconds=0 '--benchmark_filter=^(wrong_on_miss|BMB2)/'
    [ "$status" -eq 1 ] || fail "sweep: exit code $status, expected 1"
    [ "$(grep -c "ERROR OCCURRED: 'wrong_on_miss in rand4, m [0-9]*, [a-z]*: left out, its proof found a wrong answer'" "$work/out")" -eq 6 ] ||
      fail "sweep: not every cell of the one left out failed: $(grep ERROR "$work/out")"
    grep -Eq "^BMB2/rand4/m16/absent .* ticks_per_byte=" "$work/out" || fail "sweep: BMB2 was not measured"
    echo "bmcompare --candidate with a wrong library: left out by its proof, named with its input, the rest timed, exit code 1" ;;
  refusals)
    printf 'not a library' >"$work/not-a-library.so"
    example=${library[example]}
    # Loaded first, a plain row named as the prepared library's _prebuilt row would be.
    cp "$example" "$work/prepared_scan_prebuilt.${example##*.}"
    cases=(
      "--candidate $work/missing.so|cannot open candidate library '.*missing.so': No such file"
      "--candidate $work/not-a-library.so|candidate library '.*not-a-library.so' does not load: ."
      "--candidate ${library[no_search]}|candidate library '.*refused_no_search.*' exports no bmcompare_search$"
      "--candidate ${library[version]}|candidate library '.*refused_version.*' is written for interface version 99; this bmcompare knows version 1$"
      "--candidate ${library[name_clash]}|candidate library '.*refused_name_clash.*': the name 'BMBinS' from bmcompare_name is already a candidate's name$"
      "--candidate ${library[half_prepared]}|candidate library '.*refused_half_prepared.*' exports only part of bmcompare_prepare, bmcompare_search_prepared and bmcompare_release"
      "--candidate $example --candidate $example|candidate library '.*plain_scan.*': the name 'plain_scan' from its file name is already a candidate's name$"
      "--candidate ${library[shortest_zero]}|candidate library '.*refused_shortest_zero.*' gives a shortest pattern of 0; a pattern has at least 1 byte$"
      "--candidate $work/prepared_scan_prebuilt.${example##*.} --candidate ${library[prepared]}|candidate library '.*prepared_scan[^']*': the name 'prepared_scan_prebuilt' of its prepared form is already a candidate's name$"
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
    # A null state for m = 16: a fault of the library, whose rows are both left out.
    run "$@" --sweep --candidate "${library[null_state]}" --families=rand4 --lengths=8,16 \
      --patterns=2 --text-size=4096 --benchmark_repetitions=1 --proof-seconds=0 '--benchmark_filter=^null_state'
    [ "$status" -eq 1 ] || fail "a null state: exit code $status, expected 1"
    grep -Eq '^bmcompare: candidate null_state .* left out: bmcompare_prepare returned null \(a failure\), from the prepared form on text "[^"]*" and pattern "[^"]*"' "$work/err" ||
      fail "a null state: not named: $(cat "$work/err")"
    [ "$(grep -c "ERROR OCCURRED: 'null_state\(_prebuilt\)\? in rand4, m [0-9]*, [a-z]*: left out, its proof found a null state from bmcompare_prepare'" "$work/out")" -eq 12 ] ||
      fail "a null state: not every cell of both rows left out: $(grep ERROR "$work/out")"
    echo "bmcompare --candidate with the prepared form: both rows checked, none below 2 bytes, a null state left out" ;;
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
  faults)
    # One library per fault kind, each beside the example: named with its fault and input,
    # left out of every cell, the example timed and in the result file, exit code 1. A crash is
    # a signal on Linux and an exception under Wine.
    crash='a crash, (signal 11 \(SIGSEGV\)|exception 0xC0000005 \(access violation\))'
    cases=(
      "last_window|a wrong answer, -1 where the reference finds [0-9]+, from bmcompare_search on text \"[^\"]*\" and pattern \"[^\"]*\" \(the case table, shrunk from [0-9]+ bytes\)"
      "null_at_3|$crash, an access at address 0x0, outside its inputs, from bmcompare_search on text \"[^\"]{1,4}\" and pattern \"abc\" \(the case table, shrunk from [0-9]+ bytes\)"
      "hang_at_256|no answer within 0.5 s \(--call-bound\), from bmcompare_search on text .* and pattern \"a+\"... \(256 bytes\)"
      "read_past|$crash, a read or write 1 byte\(s\) past the text's end, .* both against the page above"
      "write|$crash, a write into the pattern \(at its byte 0\), which is read-only"
      "miss_ebd|a wrong answer, -1 where the reference finds [0-9]+, from bmcompare_search on text \"[a-e]*\" and pattern \"ebd\" \(a random input, shrunk from [0-9]+ bytes\)"
    )
    for case in "${cases[@]}"; do
      key=${case%%|*} expected=${case#*|}
      run "$@" --candidate "${library[$key]}" --candidate "${library[example]}" "${short[@]}" \
        --summary-only --proof-seconds=0.1 --call-bound=0.5 "--benchmark_out=$work/$key.json" \
        "--benchmark_filter=^(faulty_$key|plain_scan)/"
      [ "$status" -eq 1 ] || fail "$key: exit code $status, expected 1: $(cat "$work/err")"
      grep -Eq "^bmcompare: candidate faulty_$key \(\".*faulty_$key.*\"\) left out: $expected" "$work/err" ||
        fail "$key: the fault is not named: $(cat "$work/err")"
      grep -Eq "^faulty_$key( +FAILED){4}$" "$work/out" || fail "$key: not marked left out: $(cat "$work/out")"
      "$python" "$checks" left-out "$work/$key.json" "faulty_$key" || fail "$key: the result file is wrong"
    done
    # The results page says why it was left out, in bmcompare's words (where bmplot can draw).
    if "$(dirname "$0")/../../../../tools/bmplot" "$work/read_past.json" --html "$work/page" \
      >/dev/null 2>"$work/plot-err"; then
      grep -q "Left out of every cell before timing: faulty_read_past, whose proof found a crash" \
        "$work/page/index.html" || fail "the page does not say why faulty_read_past was left out"
    elif ! grep -q 'needs matplotlib' "$work/plot-err"; then
      fail "bmplot did not draw the run with a library left out: $(cat "$work/plot-err")"
    fi
    # The sweep goes on without it too.
    run "$@" --sweep --candidate "${library[read_past]}" --candidate "${library[example]}" \
      --families=rand4 --lengths=8 --patterns=2 --text-size=4096 --benchmark_repetitions=1 \
      --proof-seconds=0.1 '--benchmark_filter=^(faulty_read_past|plain_scan)/'
    [ "$status" -eq 1 ] || fail "sweep: exit code $status, expected 1"
    [ "$(grep -Ec "ERROR OCCURRED: 'faulty_read_past in rand4, m 8, [a-z]+: left out, its proof found $crash'" "$work/out")" -eq 3 ] ||
      fail "sweep: the cells of the one left out did not fail: $(grep ERROR "$work/out")"
    grep -Eq "^plain_scan/rand4/m8/absent .* ticks_per_byte=" "$work/out" || fail "sweep: the example was not timed"
    echo "bmcompare --candidate with ${#cases[@]} faulty libraries: each named with its fault and input, left out, the rest timed" ;;
  timed-faults)
    crash='a crash, (signal 11 \(SIGSEGV\)|exception 0xC0000005 \(access violation\))'
    run "$@" --candidate "${library[crash_staged]}" --candidate "${library[example]}" "${short[@]}" \
      --summary-only --proof-seconds=0 "--benchmark_out=$work/crash.json"
    [ "$status" -eq 1 ] || fail "a crash while timed: exit code $status, expected 1: $(cat "$work/err")"
    # With the address the crash touched: the null pointer (a signal's si_addr; under Wine the
    # address the access violation names).
    grep -Eq "^bmcompare: candidate faulty_crash_staged failed while timed, in [a-z_]+ pattern 0 \"[^\"]+\": ($crash) at address 0x0;" "$work/err" ||
      fail "a crash while timed: not named: $(cat "$work/err")"
    run "$@" --sweep --candidate "${library[hang_staged_16]}" --candidate "${library[example]}" \
      --families=rand4 --lengths=8,16 --patterns=2 --text-size=4096 --benchmark_repetitions=1 \
      --proof-seconds=0 --call-bound=1 --summary-only "--benchmark_out=$work/hang.json"
    [ "$status" -eq 1 ] || fail "a hang while timed: exit code $status, expected 1: $(cat "$work/err")"
    grep -q "^bmcompare: candidate faulty_hang_staged_16 failed while timed, in rand4, m 16, found pattern 0 \"[^\"]*\": no answer within 1 s (--call-bound)" "$work/err" ||
      fail "a hang while timed: not named: $(cat "$work/err")"
    tr '\r' '\n' <"$work/err" | grep 'checking cell' | tail -n 1 | grep -q 'checking cell 4 of 6, .*; rand4/m16/found$' ||
      fail "the progress line does not name the hung cell: $(tr '\r' '\n' <"$work/err")"
    for result in crash:faulty_crash_staged hang:faulty_hang_staged_16; do
      "$python" "$checks" failed-while-timed "$work/${result%%:*}.json" "${result#*:}" ||
        fail "${result%%:*}: the result file is wrong"
    done
    echo "bmcompare --candidate failing only while timed: named with its cell and pattern, the result file valid JSON" ;;
  *) fail "unknown mode" ;;
esac
