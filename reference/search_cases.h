// The shared case table: inputs with the answer every search must give (occurrences in the
// first and the last window, m = n and m = 1, overlapping occurrences, block and lane edges,
// every byte value, the inputs that make skip-based, factor and vector searches go wrong). The
// tests run it against every routine and peer, the fuzzer starts from it, and bmcompare proves
// every loaded searcher on it before timing one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct SearchCase {
  std::string_view text;
  std::string_view pattern;
  std::int32_t start;     // cases with a start other than 0 run only where a search takes one
  std::int32_t expected;  // offset of the first occurrence at or after start, or -1
};

// The search results every searcher must give.
extern const std::vector<SearchCase> kSearchCases;

// Every occurrence, overlapping ones included, as bmcompare's every-occurrence set finds them:
// a search, then one more starting one byte after each occurrence (reference/occurrences.h).
struct EveryCase {
  std::string_view text;
  std::string_view pattern;
  std::vector<std::int32_t> offsets;  // every occurrence, in order
};

// Its cases: texts where a pattern overlaps itself, or follows itself at once. Every searcher
// must find them all, and the case table's cases searched this way must give what a naive
// search gives.
extern const std::vector<EveryCase> kEveryCases;

// m bytes 11 + 37*i (mod 256): all different for m <= 256, none of them 0 for m <= 145, half of
// them above 0x7F. A window that differs from such a pattern in one byte matches nowhere else,
// and every Group of it differs from the others.
std::vector<std::uint8_t> DistinctBytes(std::uint32_t m);

// The smallest byte value that the pattern lacks (a pattern of 255 bytes or fewer lacks one):
// filler around a case's text that cannot take part in an occurrence, so that the expected
// offset simply moves by the filler before the text.
std::uint8_t FillerFor(std::string_view pattern);
