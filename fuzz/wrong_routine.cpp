// A routine that is wrong on purpose, for the fuzzer to find: a plain search whose window bound
// is off by one, so it never tries the last window and misses an occurrence that ends with the
// text. It reads only its text and pattern and writes nothing, so only a check of its result can
// tell; a fuzzer that runs it and reports nothing has an oracle that does not look.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/planted.h"

namespace {

std::int32_t MissesTheLastWindow(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                                 const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0) return -1;
  for (std::uint32_t window = 0; window + m < n; ++window) {
    if (std::equal(pattern, pattern + m, text + window)) return static_cast<std::int32_t>(window);
  }
  return -1;
}

// BMDor's contract: no start, separate text and pattern, -1 for an empty pattern.
constexpr RoutineInfo kWrongRoutines[] = {
    {"MissesTheLastWindow", "wrong", TextLayout::kSeparate, false, 1, -1, ShiftRule::kQuickSearch,
     MissesTheLastWindow},
};

}  // namespace

std::span<const Searcher> FuzzedRoutines() { return PlantedSearchers(kWrongRoutines); }
