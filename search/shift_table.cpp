#include "search/shift_table.h"

alignas(16) ShiftTable SharedShiftTable;
