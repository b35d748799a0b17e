// The table step shared by BMBinS and BMB2.
#pragma once

#include <cstdint>

// Indexed by byte value. Rebuilt in full by every call of BMBinS or BMB2 that passes its
// pattern-length test, so nothing carries over between calls; that sharing makes both
// routines non-reentrant.
extern std::uint32_t SharedShiftTable[256];

// Builds the Horspool table of the pattern in SharedShiftTable: every entry m, then, for each
// of the first m-1 pattern bytes from left to right, the distance m-1-i from its position to
// the last pattern position, so the rightmost occurrence wins. The last byte is not entered.
// REQUIRES: m >= 2.  READS: pattern[0 .. m-2].
void BuildHorspoolTable(const std::uint8_t* pattern, std::uint32_t m);
