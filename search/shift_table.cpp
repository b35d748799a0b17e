#include "search/shift_table.h"

alignas(16) std::uint32_t SharedShiftTable[256];
