// What the routines planted for the fuzzer's own checks share: their searchers, made once from
// their rows, and the plain search that answers right for the two whose fault is a write.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzzed_routines.h"

// The searchers of `rows`, made on the first call and kept: FuzzedRoutines() of a planted build.
template <std::size_t kCount>
std::span<const Searcher> PlantedSearchers(const RoutineInfo (&rows)[kCount]) {
  static const std::vector<Searcher> searchers = [&rows] {
    std::vector<Searcher> planted;
    for (const RoutineInfo& routine : rows) planted.push_back(SearcherOf(routine));
    return planted;
  }();
  return searchers;
}

// Each window in turn; the first occurrence, or -1 (an empty pattern included, as BMDor and BMFen
// answer it).
inline std::int32_t PlainFirstOccurrence(const std::uint8_t* text, std::uint32_t n,
                                         const std::uint8_t* pattern, std::uint32_t m) {
  for (std::uint32_t window = 0; m != 0 && window + m <= n; ++window) {
    if (std::equal(pattern, pattern + m, text + window)) return static_cast<std::int32_t>(window);
  }
  return -1;
}
