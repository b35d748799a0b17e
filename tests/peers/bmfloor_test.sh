#!/usr/bin/env bash
# bmfloor --quick, as a user runs it to see the program work: exit code 0, a line for every
# candidate on every text (so each text and each absent pattern was made, and every candidate
# answered -1 there), and an unknown argument refused. Never how fast anything was.
#   bmfloor_test.sh PROGRAM
set -u
program=$1
fail() { echo "FAIL (bmfloor): $*" >&2; exit 1; }

out=$("$program" --quick) || fail "--quick ended with exit code $?"
[[ $out == *"not timed"* ]] && fail "a candidate answered other than -1: $out"
expected=("letters 16384 memchr" "letters 16384 byte_scan")
for text in english rand256; do
  expected+=("$text 30094 byte_scan")
  for m in 4 8 16 32; do
    expected+=("$text 30094 simd_pair m=$m")
    # simd_pair_avx2 runs where the processor has AVX2; elsewhere one line says it is left out.
    [[ $out == *"simd_pair_avx2: not run"* ]] || expected+=("$text 30094 simd_pair_avx2 m=$m")
  done
done
# Each line: text, bytes, candidate, then the figures; the words compared without the spacing.
shown=$(awk '($1 == "text" && $2 == "bytes") || $1 == "simd_pair_avx2:" { next }
             { line = $1 " " $2 " " $3; if ($4 ~ /^m=/) line = line " " $4; print line }' <<<"$out")
want=$(printf '%s\n' "${expected[@]}")
[[ $shown == "$want" ]] || fail "the lines name other texts or candidates:
$(diff <(echo "$want") <(echo "$shown"))"

error=$("$program" --slow 2>&1 >/dev/null)
code=$?
[[ $code == 2 && $error == "usage: bmfloor [--quick]" ]] ||
  fail "--slow: exit code $code and '$error', not 2 and the usage line"
echo "bmfloor --quick: ${#expected[@]} lines"
