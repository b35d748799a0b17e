// The answer every search is checked against: each window in turn, from `from` on, byte by
// byte; the offset of the first occurrence, or -1. Slow on purpose-made worst cases, but it
// runs once per pattern, outside any timing, and is obviously right. An empty pattern occurs at
// `from` when `from` is within the text.
// REQUIRES: text holds n bytes, pattern m bytes; n below 2^31.
// READS: text[from .. n-1], pattern[0 .. m-1].
#pragma once

#include <cstdint>

std::int32_t ReferenceSearch(const std::uint8_t* text, std::uint64_t n, const std::uint8_t* pattern,
                             std::uint64_t m, std::uint64_t from = 0);
