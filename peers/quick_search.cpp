// Textbook Quick Search, the class baseline of BMDor and BMFen in bmcompare.
//
// Sunday (1990), "A very fast substring search algorithm": compare the window from its first
// byte up; on a mismatch move by the table entry of the text byte just past the window, which
// that byte must match in any window that covers it, so the move can be m+1, one more than
// Horspool's longest. The last window has no byte past it inside the text, and the search ends
// there. O(n/(m+1)) windows on prose, O(nm) comparisons at worst.
//
// Written as textbook Horspool is (peers/horspool.cpp, which says why): the window held as a
// pointer to the byte just past it, the bound tested as a distance before each move, no folded
// move and no unrolling, the table built on every call in the call's frame.
//
// Shortest pattern: 1. An empty pattern answers 0 (it occurs before the first byte), reading
// nothing; a pattern longer than the text answers -1, reading nothing.
// REQUIRES: text holds n bytes, pattern m bytes; `start` is ignored (the search runs from 0).
// READS: text[0 .. n-1] (the byte past a window only while that window ends before the text
// does); pattern[0 .. m-1]. Never the byte after the text.
#include <cstddef>

#include "peers/peers.h"
#include "search/shift_table.h"

std::int32_t QuickSearch(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                         const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0) return 0;
  if (m > n) return -1;
  alignas(16) ShiftTable table;  // built on every call, in the call's frame
  BuildQuickSearchTable(table, pattern, m);
  const std::uint8_t* past = text + m;  // the byte just past the current window
  const std::uint8_t* const end = text + n;
  for (;;) {
    const std::uint8_t* const window = past - m;
    std::uint32_t j = 0;  // pattern bytes matched so far
    while (j < m && window[j] == pattern[j]) ++j;
    if (j == m) return static_cast<std::int32_t>(window - text);
    if (past == end) return -1;
    const std::uint32_t shift = table[*past];
    // The next window may end at the text's end but not beyond it.
    if (static_cast<std::ptrdiff_t>(shift) > end - past) return -1;
    past += shift;
  }
}
