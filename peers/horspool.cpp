// Textbook Horspool, the class baseline of BMBinS and BMB2 in bmcompare.
//
// Horspool (1980), "Practical fast searching in strings": test the window's last byte first,
// then the rest from the end down to the first; on any mismatch move by the table entry of the
// window's last text byte, which lines up that byte with its rightmost occurrence among the first
// m-1 pattern bytes, or moves past it when there is none. O(n/m) windows on prose, O(nm)
// comparisons at worst (a text of one letter and a pattern of that letter behind another).
//
// Written as a careful programmer writes it: the window held as a pointer to its last byte, the
// bound tested as a distance before each move, no folded move and no unrolling. Each window's
// chain is a byte load, a table load and the pointer's add, about 10 cycles (4 + 5 + 1); the
// compares hang off that chain. So a routine's ratio to it measures what the routine's own tricks
// buy over a competent search, not over a careless one. Its table is built on every call in the
// call's frame with the routines' own build (search/shift_table.h), so the table step is part of
// every timed call on both sides of a comparison.
// Re-measure with
//   taskset -c 4,5 bmcompare --benchmark_filter='(horspool|quick_search|skip_chain).*/not_found'
// (ticks / windows is each one's cost per window).
//
// Shortest pattern: 1. An empty pattern answers 0 (it occurs before the first byte), reading
// nothing; a pattern longer than the text answers -1, reading nothing.
// REQUIRES: text holds n bytes, pattern m bytes; `start` is ignored (the search runs from 0).
// READS: text[m-1 .. n-1] (each window's last byte) and text[0 .. n-2] inside windows whose last
// byte matched, so within text[0 .. n-1]; pattern[0 .. m-1]. Never the byte after the text.
#include <cstddef>

#include "peers/peers.h"
#include "search/shift_table.h"

std::int32_t HorspoolSearch(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                            const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0) return 0;
  if (m > n) return -1;
  alignas(16) ShiftTable table;  // built on every call, in the call's frame
  BuildHorspoolTable(table, pattern, m);
  const std::uint8_t lastPatternByte = pattern[m - 1];
  const std::uint8_t* at = text + (m - 1);  // the current window's last byte
  const std::uint8_t* const last = text + (n - 1);
  for (;;) {
    const std::uint8_t byte = *at;
    if (byte == lastPatternByte) {
      const std::uint8_t* const window = at - (m - 1);
      std::uint32_t j = m - 1;  // pattern bytes still to compare, from j-1 down to 0
      while (j > 0 && window[j - 1] == pattern[j - 1]) --j;
      if (j == 0) return static_cast<std::int32_t>(window - text);
    }
    const std::uint32_t shift = table[byte];
    // Compared as a distance before the move, so no address beyond the text is ever formed.
    if (static_cast<std::ptrdiff_t>(shift) > last - at) return -1;
    at += shift;
  }
}
