// The table step shared by BMBinS and BMB2.
#pragma once

#include <cassert>
#include <cstdint>

#include "platform/vector_store.h"

// Indexed by byte value. Rebuilt in full by every call of BMBinS or BMB2 that passes its
// pattern-length test, so nothing carries over between calls; that sharing makes both
// routines non-reentrant. 16-byte aligned for the fill's aligned vector stores.
alignas(16) extern std::uint32_t SharedShiftTable[256];

// Builds the Horspool table of the pattern in SharedShiftTable: every entry m, then, for each
// of the first m-1 pattern bytes from left to right, the distance m-1-i from its position to
// the last pattern position, so the rightmost occurrence wins. The last byte is not entered.
// REQUIRES: m >= 2.  READS: pattern[0 .. m-2].
// Inline, so that each routine's call is no call at all and its hot loop keeps the registers a
// call would take. The fill is 64 aligned 16-byte stores (platform/vector_store.h), which also
// keeps vector values out of the routines (see there). The pattern entries are written four to
// a turn: 10-20 % less time for the whole table step than one to a turn on x86-64 at m = 27 to
// 59, 22 % in the 32-bit build at m = 59 and no change there at m = 27 to 41.
[[gnu::always_inline]] inline void BuildHorspoolTable(const std::uint8_t* pattern,
                                                      std::uint32_t m) {
  assert(m >= 2);
  FillTable256(SharedShiftTable, m);
  // `distance` is m-1-i for the pattern byte at `byte`, pattern + i, and so also the count of
  // entries still to write. Stores stay in pattern order: a later occurrence still overwrites
  // an earlier one.
  const std::uint8_t* byte = pattern;
  std::uint32_t distance = m - 1;
  while (distance >= 4) {
    SharedShiftTable[byte[0]] = distance;
    SharedShiftTable[byte[1]] = distance - 1;
    SharedShiftTable[byte[2]] = distance - 2;
    SharedShiftTable[byte[3]] = distance - 3;
    byte += 4;
    distance -= 4;
  }
  while (distance != 0) SharedShiftTable[*byte++] = distance--;
}
