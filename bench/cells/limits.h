// The limits every cell obeys, written once: the routines take every length and offset as a
// 32-bit value, signed for BMBinS and BMDor, and BMFen's offsets run on through the pattern's
// copy behind the text, so the whole block (text, pattern copy and spare byte) stays within
// INT32_MAX bytes.
#pragma once

#include <cstdint>
#include <limits>

// The block of a cell: the text, then the longest pattern's copy, then the spare bytes.
inline constexpr std::uint64_t kLongestBlock = std::numeric_limits<std::int32_t>::max();
// BMFen reads the byte after the pattern's copy.
inline constexpr std::uint64_t kSpareBytes = 1;
// The longest text, or pattern, that leaves room for a one-byte partner and the spare byte.
inline constexpr std::uint64_t kLongestText = kLongestBlock - 1 - kSpareBytes;
// Where the limits come from, as the refusals say it.
inline constexpr char kLimitReason[] = "the routines' 32-bit lengths";

// The longest text beside patterns of up to `longestPattern` bytes.
constexpr std::uint64_t LongestTextBeside(std::uint64_t longestPattern) {
  return kLongestBlock - kSpareBytes - longestPattern;
}
