// The shift tables, built in one place for the routines and bmcompare's textbook searches alike:
// the Horspool table (BMBinS, BMB2, textbook Horspool) and the Quick Search table (BMDor, BMFen,
// textbook Quick Search). Each build fills all 256 entries with FillTable256, the one aligned
// fill (platform/vector_store.h), then writes the pattern's entries in pattern order, so a later
// occurrence of a byte overwrites an earlier one and the rightmost wins. Every caller builds its
// table in full on every call, into storage of its own choosing: SharedShiftTable for BMBinS and
// BMB2, the call's frame for the others.
// Inline, so that a routine's build is no call at all and its hot loop keeps the registers a
// call would take; the fill also keeps vector values out of the routines (see vector_store.h).
#pragma once

#include <cassert>
#include <cstdint>

#include "platform/vector_store.h"

// Indexed by byte value. 16-byte aligned wherever it is declared, for the fill's aligned stores.
using ShiftTable = std::uint32_t[256];

// The Horspool table of BMBinS and BMB2. Rebuilt in full by every call of either that passes its
// pattern-length test, so nothing carries over between calls; that sharing makes both routines
// non-reentrant.
alignas(16) extern ShiftTable SharedShiftTable;

// Every entry m, then, for each of the first m-1 pattern bytes from left to right, the distance
// m-1-i from its position to the last pattern position. The last byte is not entered.
// REQUIRES: m >= 1, alignedTable 16-byte aligned.  READS: pattern[0 .. m-2].
// The pattern entries are written four to a turn: 10-20 % less time for the whole table step than
// one to a turn on x86-64 at m = 27 to 59, 22 % in the 32-bit build at m = 59 and no change there
// at m = 27 to 41. Re-measure against a build that writes one to a turn (the four scenarios' m are
// 59, 33, 41 and 27; pinned, several runs, in build/release and build/linux-x86 alike):
//   taskset -c 4,5 build/release/bench/bmcompare --benchmark_filter='^BMB(inS|2)/'

[[gnu::always_inline]] inline void BuildHorspoolTable(ShiftTable& alignedTable,
                                                      const std::uint8_t* pattern,
                                                      std::uint32_t m) {
  assert(m >= 1);
  FillTable256(alignedTable, m);
  // `distance` is m-1-i for the pattern byte at `byte`, pattern + i, and so also the count of
  // entries still to write.
  const std::uint8_t* byte = pattern;
  std::uint32_t distance = m - 1;
  while (distance >= 4) {
    alignedTable[byte[0]] = distance;
    alignedTable[byte[1]] = distance - 1;
    alignedTable[byte[2]] = distance - 2;
    alignedTable[byte[3]] = distance - 3;
    byte += 4;
    distance -= 4;
  }
  while (distance != 0) alignedTable[*byte++] = distance--;
}

// Every entry m+1, then, for each pattern byte from left to right, its distance m-i to the
// position just past the pattern; the last byte gets 1.
// REQUIRES: 1 <= m < 2^32-1, alignedTable 16-byte aligned.  READS: pattern[0 .. m-1].
// The pattern entries are written four to a pass of the loop. The fill's shape is the caller's
// (BMFen's is sixteen stores to a pass).
template <FillShape kFillShape = FillShape::kInARow>
[[gnu::always_inline]] inline void BuildQuickSearchTable(ShiftTable& alignedTable,
                                                         const std::uint8_t* pattern,
                                                         std::uint32_t m) {
  assert(m >= 1);
  FillTable256<kFillShape>(alignedTable, m + 1);
#pragma GCC unroll 4
  for (std::uint32_t index = 0; index < m; ++index) alignedTable[pattern[index]] = m - index;
}
