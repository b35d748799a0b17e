// A routine that is wrong on purpose, for the fuzzer to find: its answers are right, but after
// each search it changes the last byte of its pattern, which in its block lies right after the
// text. Only the check that a routine leaves its input as it found it can tell; a fuzzer that
// runs it and reports nothing does not look.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/planted.h"

namespace {

std::int32_t WritesIntoItsPattern(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                                  const std::uint8_t* pattern, std::uint32_t m) {
  const std::int32_t found = PlainFirstOccurrence(text, n, pattern, m);
  // The fault: the fuzzer hands over a writable block, so this write is the routine's own doing.
  if (m != 0) const_cast<std::uint8_t*>(pattern)[m - 1] ^= 0x01;
  return found;
}

// BMFen's contract: no start, text and pattern in one block with a spare byte, -1 for an empty
// pattern.
constexpr RoutineInfo kWrongRoutines[] = {
    {"WritesIntoItsPattern", "wrong", TextLayout::kBlock, false, 1, -1, ShiftRule::kQuickSearch,
     WritesIntoItsPattern},
};

}  // namespace

std::span<const Searcher> FuzzedRoutines() { return PlantedSearchers(kWrongRoutines); }
