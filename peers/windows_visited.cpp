#include "peers/windows_visited.h"

#include "search/shift_table.h"

std::uint64_t WindowsVisited(ShiftRule rule, const std::uint8_t* text, std::uint32_t n,
                             const std::uint8_t* pattern, std::uint32_t m, std::int32_t expected) {
  if (m == 0 || m > n) return 0;
  alignas(16) ShiftTable table;
  const bool horspool = rule == ShiftRule::kHorspool;
  if (horspool) {
    BuildHorspoolTable(table, pattern, m);
  } else {
    BuildQuickSearchTable(table, pattern, m);
  }
  std::uint64_t windows = 0;
  for (std::uint32_t window = 0; window <= n - m;) {
    ++windows;
    if (static_cast<std::int64_t>(window) == expected) break;
    if (horspool) {
      window += table[text[window + m - 1]];
    } else {
      if (window == n - m) break;
      window += table[text[window + m]];
    }
  }
  return windows;
}
