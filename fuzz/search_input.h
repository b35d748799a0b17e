// How the search fuzzer turns its input bytes into one search: a start offset, a text and a
// pattern. Raw bytes alone rarely hold a long pattern twice, so the header can shrink the
// alphabet, cut the pattern from the text (with one byte changed, or made periodic) and build
// the text from runs of one byte: the inputs where skip-based searches go wrong.
//
// Input layout (missing bytes read as 0):
//   byte 0      flags
//     bits 0-1    alphabet: 0 every byte as it is; 1, 2, 3: each text and pattern byte becomes
//                 one of the first 2, 3 or 4 letters (bytes 9-12), by its value modulo the count
//     bits 2-3    pattern: 0 its own bytes, the last m of the payload; 1 a slice of the text;
//                 2 that slice with one byte changed; 3 the slice's first p bytes repeated
//     bit 4       the text is runs: payload pairs (byte, count), each count % 16 + 1 copies
//     bits 5-6    bits 8-9 of the pattern length m
//   byte 1      bits 0-7 of m (0 .. 1023 in all); a slice is cut to the text's length
//   bytes 2-3   start field, little-endian: start = field mod (n+3) - 1, so -1 .. n+1
//   bytes 4-5   slice field, little-endian: the slice begins at field mod (n-m+1)
//   byte 6      pattern mode 2: the changed position, mod m; mode 3: the period p, mod 8 + 1
//   byte 7      pattern mode 2: the new byte (mapped to the alphabet; never the old one)
//   byte 8      the spare byte after the pattern's copy in a block
//   bytes 9-12  the letters of the small alphabets
//   bytes 13-   the payload: the text, then in pattern mode 0 the pattern
// Texts end after kLongestText bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::uint32_t kHeaderSize = 13;
inline constexpr std::uint32_t kLongestText = 4096;
inline constexpr std::uint32_t kLongestPattern = 1023;

struct SearchInput {
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> pattern;
  std::int32_t start;  // -1 .. n+1
  std::uint8_t spare;  // the byte after the pattern's copy, for routines that take one block
};

SearchInput DecodeSearchInput(std::span<const std::uint8_t> input);

// An input that decodes to exactly this text, pattern and start, every byte as it is.
// REQUIRES: text.size() <= kLongestText, pattern.size() <= kLongestPattern,
//           -1 <= start <= text.size() + 1.
std::vector<std::uint8_t> EncodeSearchInput(std::span<const std::uint8_t> text,
                                            std::span<const std::uint8_t> pattern,
                                            std::int32_t start);
