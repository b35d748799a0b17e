// A routine that is wrong on purpose, for the fuzzer to find: its answers are right, but after
// each search it changes the first byte of its text. Only the check that a routine leaves its
// input as it found it can tell; a fuzzer that runs it and reports nothing does not look.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/planted.h"

namespace {

std::int32_t WritesIntoItsText(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                               const std::uint8_t* pattern, std::uint32_t m) {
  const std::int32_t found = PlainFirstOccurrence(text, n, pattern, m);
  // The fault: the fuzzer hands over writable copies, so this write is the routine's own doing.
  if (n != 0) const_cast<std::uint8_t*>(text)[0] ^= 0x01;
  return found;
}

// BMDor's contract: no start, separate text and pattern, -1 for an empty pattern.
constexpr RoutineInfo kWrongRoutines[] = {
    {"WritesIntoItsText", "wrong", TextLayout::kSeparate, false, 1, -1, ShiftRule::kQuickSearch,
     WritesIntoItsText},
};

}  // namespace

std::span<const Searcher> FuzzedRoutines() { return PlantedSearchers(kWrongRoutines); }
