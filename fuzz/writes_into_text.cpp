// A routine that is wrong on purpose, for the fuzzer to find: its answers are right, but after
// each search it changes the first byte of its text. Only the check that a routine leaves its
// input as it found it can tell; a fuzzer that runs it and reports nothing does not look.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzed_routines.h"

namespace {

std::int32_t WritesIntoItsText(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                               const std::uint8_t* pattern, std::uint32_t m) {
  std::int32_t found = -1;
  for (std::uint32_t window = 0; m != 0 && found < 0 && window + m <= n; ++window) {
    if (std::equal(pattern, pattern + m, text + window)) found = static_cast<std::int32_t>(window);
  }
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

std::span<const Searcher> FuzzedRoutines() {
  static const std::vector<Searcher> searchers = [] {
    std::vector<Searcher> wrong;
    for (const RoutineInfo& routine : kWrongRoutines) wrong.push_back(SearcherOf(routine));
    return wrong;
  }();
  return searchers;
}
