// BMDor: Quick Search moves with a window check in four-byte groups.
//
// A window is checked by the pattern's first group (bytes 0-3) as a filter, then the other whole
// groups from the last one down to group 1, then the 0-3 tail bytes from m-1 down. When a group
// differs the window moves by the table entry of the byte just past it (m+1, or the distance from
// that byte's rightmost pattern position to the pattern's end), which never passes an
// occurrence; when only a tail byte differs it moves by one. The first match is the result.
// Invariant: 0 <= window <= n-m whenever a text byte is read; the byte past the window is read
// only while window < n-m.
// REQUIRES: text holds n bytes, pattern m bytes.
// READS: text[0 .. n-1], pattern[0 .. m-1]; nothing at all when m = 0 or n < m.
// Returns -1 without an occurrence, when n < m (negative n and m > INT32_MAX included) and when
// m = 0. Patterns of 1 to 3 bytes have no whole group: they are searched byte by byte instead.
#include <cassert>

#include "search/group.h"
#include "search/search.h"

namespace {

bool GroupDiffers(const std::uint8_t* window, const std::uint8_t* pattern, std::uint32_t offset) {
  return LoadGroup(window + offset) != LoadGroup(pattern + offset);
}

enum class WindowCheck { kGroupDiffers, kTailDiffers, kMatch };

// Checks a window whose first group already matched: groups groupCount-1 down to 1, then the
// tail from m-1 down to 4*groupCount. Reads window[4 .. m-1] and pattern[4 .. m-1] only.
[[gnu::always_inline]] inline WindowCheck CheckRestOfWindow(const std::uint8_t* window,
                                                            const std::uint8_t* pattern,
                                                            std::uint32_t m,
                                                            std::uint32_t groupCount) {
  // Four groups to a pass: long patterns spend fewer loop branches per group, and the index
  // test after each group stops the pass exactly at group 1. `offset` is the first byte of the
  // next group to compare; 0 means every group is done.
  std::uint32_t offset = (groupCount - 1) * kGroupSize;
  for (;;) {
    if (offset == 0) break;
    if (GroupDiffers(window, pattern, offset)) return WindowCheck::kGroupDiffers;
    offset -= kGroupSize;
    if (offset == 0) break;
    if (GroupDiffers(window, pattern, offset)) return WindowCheck::kGroupDiffers;
    offset -= kGroupSize;
    if (offset == 0) break;
    if (GroupDiffers(window, pattern, offset)) return WindowCheck::kGroupDiffers;
    offset -= kGroupSize;
    if (offset == 0) break;
    if (GroupDiffers(window, pattern, offset)) return WindowCheck::kGroupDiffers;
    offset -= kGroupSize;
  }

  const std::uint32_t tailStart = groupCount * kGroupSize;
  for (std::uint32_t index = m; index > tailStart;) {
    --index;
    if (window[index] != pattern[index]) return WindowCheck::kTailDiffers;
  }
  return WindowCheck::kMatch;
}

// Patterns of 1 to 3 bytes: every window in turn, compared from its first byte.
// REQUIRES: 1 <= m <= 3, 0 <= lastWindow = n-m.
std::int32_t SearchBytewise(const std::uint8_t* text, std::int32_t lastWindow,
                            const std::uint8_t* pattern, std::uint32_t m) {
  for (std::int32_t window = 0; window <= lastWindow; ++window) {
    std::uint32_t index = 0;
    while (index < m && text[window + static_cast<std::int32_t>(index)] == pattern[index]) ++index;
    if (index == m) return window;
  }
  return -1;
}

}  // namespace

std::int32_t BMDor(const std::uint8_t* text, std::int32_t n, const std::uint8_t* pattern,
                   std::uint32_t m) {
  if (m == 0) return -1;
  // Every negative n is shorter than any pattern; for n >= 0 the unsigned comparison is exact,
  // m > INT32_MAX included. Past this test m <= n <= INT32_MAX, so n - m cannot overflow.
  if (n < 0 || static_cast<std::uint32_t>(n) < m) return -1;
  const std::int32_t lastOffset = n - static_cast<std::int32_t>(m);
  if (m < kGroupSize) return SearchBytewise(text, lastOffset, pattern, m);

  // QuickSearchTable, written in full on every call; m + 1 <= 2^31 fits.
  std::uint32_t quickSearchTable[256];
  for (std::uint32_t& entry : quickSearchTable) entry = m + 1;
  for (std::uint32_t index = 0; index < m; ++index) quickSearchTable[pattern[index]] = m - index;

  const std::uint32_t groupCount = m / kGroupSize;
  const std::uint32_t firstGroup = LoadGroup(pattern);

  // A window is held as the address of its first byte, which keeps the filter loop free of
  // offset arithmetic. One bound test per window: below the last window the byte just past it,
  // window[m] <= text[n-1], exists, so the move reads it without another test. The last window
  // has no byte past it and no window after it; it is checked apart below. A move adds at most
  // m+1 to a window below the last one, so window never passes text + n.
  const std::uint8_t* window = text;
  const std::uint8_t* const lastWindow = text + lastOffset;
  while (window < lastWindow) {
    if (LoadGroup(window) == firstGroup) {
      const WindowCheck check = CheckRestOfWindow(window, pattern, m, groupCount);
      if (check == WindowCheck::kMatch) return static_cast<std::int32_t>(window - text);
      if (check == WindowCheck::kTailDiffers) {
        // Only the tail differed: the next window is the next offset, without a table lookup.
        ++window;
        continue;
      }
    }
    const std::uint32_t shift = quickSearchTable[window[m]];
    assert(shift >= 1 && shift <= m + 1);  // a move of 0 would never end
    window += shift;
  }

  // Any difference at the last window ends the search: a group move would read past the text
  // and a tail move leaves no window.
  if (window == lastWindow && LoadGroup(window) == firstGroup &&
      CheckRestOfWindow(window, pattern, m, groupCount) == WindowCheck::kMatch) {
    return lastOffset;
  }
  return -1;
}
