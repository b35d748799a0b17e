// The search test support that needs no test framework: the shared case table, a naive
// reference search, the one byte printer and the one pattern generator. The GoogleTest suites
// (through search_harness.h) and the fuzzer with its seed generator link it alike, as the library
// bmsearch_testing (tests/support.cmake).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SearchCase {
  std::string_view text;
  std::string_view pattern;
  std::int32_t start;     // cases with a start other than 0 run only where takesStart
  std::int32_t expected;  // offset of the first occurrence at or after start, or -1
};

// The shared case table: search results every routine must give.
extern const std::vector<SearchCase> kSearchCases;

std::span<const std::uint8_t> Bytes(std::string_view text);

// A NUL-terminated literal as routine input.
const std::uint8_t* Text(const char* text);

// The first offset s >= start with text[s .. s+m-1] == pattern, or -1; an empty pattern occurs
// at every offset up to n.
std::int32_t NaiveSearch(std::span<const std::uint8_t> text, std::span<const std::uint8_t> pattern,
                         std::int32_t start);

// Bytes as text for failure messages: printable ones as they are, the rest (and \ and ") as
// \xNN; at most `limit` bytes, then "...".
std::string Printable(std::span<const std::uint8_t> bytes,
                      std::size_t limit = std::numeric_limits<std::size_t>::max());

// m bytes 11 + 37*i (mod 256): all different for m <= 256, none of them 0 for m <= 145, half of
// them above 0x7F. A window that differs from such a pattern in one byte matches nowhere else,
// and every Group of it differs from the others.
std::vector<std::uint8_t> DistinctBytes(std::uint32_t m);
