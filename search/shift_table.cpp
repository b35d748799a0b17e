#include "search/shift_table.h"

#include <algorithm>
#include <cassert>

std::uint32_t SharedShiftTable[256];

void BuildHorspoolTable(const std::uint8_t* pattern, std::uint32_t m) {
  assert(m >= 2);
  std::fill_n(SharedShiftTable, 256, m);
  const std::uint32_t lastIndex = m - 1;
  for (std::uint32_t index = 0; index < lastIndex; ++index) {
    SharedShiftTable[pattern[index]] = lastIndex - index;
  }
}
