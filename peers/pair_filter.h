// What the two pair-filter searches (simd_pair.cpp, simd_pair_avx2.cpp) share: which two pattern
// bytes the filter looks for, and the compare of a whole candidate window.
//
// A pair filter tests every window of the text for two of the pattern's bytes at once, one vector
// of windows at a time; only windows that hold both go on to the full compare. The rarer the two
// bytes are in the text, the fewer windows pass, so the filter picks them by a fixed table of how
// common each byte value is in typical text (pair_filter.cpp has the table and where its order
// comes from). The table is fixed: the search never counts the text it is given.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/vector_scan.h"

// Two offsets into the pattern, first < second: the pattern bytes the filter compares.
struct PatternPair {
  std::uint32_t first;
  std::uint32_t second;
};

// How common `byte` is in typical text: 0 for the rarest bytes, larger for more common ones.
std::uint32_t ByteCommonness(std::uint8_t byte);

// The pattern's rarest byte by ByteCommonness (the earliest of equals), and the rarest byte of
// another value (of equals, the one farthest from the first), so that the two tests are as
// independent as the pattern allows. A pattern of a single byte value gives its first and last
// offsets. REQUIRES: m >= 2. READS: pattern[0 .. m-1].
PatternPair ChooseRarePair(const std::uint8_t* pattern, std::uint32_t m);

// True when window[0 .. m-1] equals pattern[0 .. m-1]: 16 bytes at a time from the front, the
// last 16 of a longer pattern as one overlapping compare, a shorter pattern byte by byte.
// READS: window[0 .. m-1] and pattern[0 .. m-1], nothing around them.
[[gnu::always_inline]] inline bool WindowMatches(const std::uint8_t* window,
                                                 const std::uint8_t* pattern, std::uint32_t m) {
  constexpr std::uint32_t kAllLanes = (1u << kBytes16Width) - 1;
  if (m < kBytes16Width) {
    for (std::uint32_t at = 0; at < m; ++at) {
      if (window[at] != pattern[at]) return false;
    }
    return true;
  }
  std::uint32_t at = 0;  // bytes known equal
  for (; m - at >= kBytes16Width; at += kBytes16Width) {
    if (TopBits16(Equal16(Load16(window + at), Load16(pattern + at))) != kAllLanes) return false;
  }
  if (at == m) return true;
  const std::uint32_t lastBlock = m - kBytes16Width;
  return TopBits16(Equal16(Load16(window + lastBlock), Load16(pattern + lastBlock))) == kAllLanes;
}

// The first of the candidate windows `candidates` (bit i: window block+i) that matches, or -1.
// READS: text[block+i .. block+i+m-1] for each candidate i until one matches, pattern[0 .. m-1].
[[gnu::always_inline]] inline std::int32_t FirstMatchAmong(std::uint32_t candidates,
                                                           std::uint32_t block,
                                                           const std::uint8_t* text,
                                                           const std::uint8_t* pattern,
                                                           std::uint32_t m) {
  for (; candidates != 0; candidates &= candidates - 1) {
    const std::uint32_t window = block + static_cast<std::uint32_t>(std::countr_zero(candidates));
    if (WindowMatches(text + window, pattern, m)) return static_cast<std::int32_t>(window);
  }
  return -1;
}
