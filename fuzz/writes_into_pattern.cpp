// A routine that is wrong on purpose, for the fuzzer to find: its answers are right, but after
// each search it changes the last byte of its pattern, which in its block lies right after the
// text. Only the check that a routine leaves its input as it found it can tell; a fuzzer that
// runs it and reports nothing does not look.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzed_routines.h"

namespace {

std::int32_t WritesIntoItsPattern(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                                  const std::uint8_t* pattern, std::uint32_t m) {
  std::int32_t found = -1;
  for (std::uint32_t window = 0; m != 0 && found < 0 && window + m <= n; ++window) {
    if (std::equal(pattern, pattern + m, text + window)) found = static_cast<std::int32_t>(window);
  }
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

std::span<const Searcher> FuzzedRoutines() {
  static const std::vector<Searcher> searchers = [] {
    std::vector<Searcher> wrong;
    for (const RoutineInfo& routine : kWrongRoutines) wrong.push_back(SearcherOf(routine));
    return wrong;
  }();
  return searchers;
}
