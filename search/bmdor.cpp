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
#include <cstddef>

#include "platform/compiler_barrier.h"
#include "search/group.h"
#include "search/search.h"
#include "search/shift_table.h"
#include "search/skip_step.h"

namespace {

bool GroupDiffers(const std::uint8_t* window, const std::uint8_t* pattern, std::uint32_t offset) {
  return LoadGroup(window + offset) != LoadGroup(pattern + offset);
}

constexpr std::uint32_t kGroupsPerPass = 4;

enum class WindowCheck { kGroupDiffers, kTailDiffers, kMatch };

// What the check of a window's rest needs of the pattern, kept in the search's frame and passed
// by address. None of it then has to stay in a register through the filter loop, which on
// 32-bit x86 needs six of the seven.
struct RareStepView {
  const std::uint8_t* pattern;
  std::uint32_t m;
  std::uint32_t groupCount;  // m / 4
};

// Checks a window whose first group already matched: groups groupCount-1 down to 1, then the
// tail from m-1 down to 4*groupCount. Reads window[4 .. m-1] and pattern[4 .. m-1] only.
// Out of line: it runs for a few windows in a thousand, and inlined it took registers from the
// filter loop.
BMBENCH_KEEP_OUT_OF_LINE WindowCheck CheckRestOfWindow(const std::uint8_t* window,
                                                       const RareStepView& view) {
  const std::uint8_t* const pattern = view.pattern;
  const std::uint32_t m = view.m;
  const std::uint32_t groupCount = view.groupCount;
  // Four groups to a pass: long patterns spend fewer loop branches per group, and the index
  // test after each group stops the pass exactly at group 1. `offset` is the first byte of the
  // next group to compare; 0 means every group is done.
  std::uint32_t offset = (groupCount - 1) * kGroupSize;
  bool groupDiffers = false;
  for (;;) {
    const bool done = RunUnrolled<kGroupsPerPass>([&](auto) {
      if (offset == 0) {
        groupDiffers = false;
        return true;
      }
      if (GroupDiffers(window, pattern, offset)) {
        groupDiffers = true;
        return true;
      }
      offset -= kGroupSize;
      return false;
    });
    if (done) break;
  }
  if (groupDiffers) return WindowCheck::kGroupDiffers;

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
  const std::int32_t lastWindow = n - static_cast<std::int32_t>(m);
  if (m < kGroupSize) return SearchBytewise(text, lastWindow, pattern, m);

  // Written in full on every call; m + 1 <= 2^31 fits.
  alignas(16) ShiftTable quickSearchTable;
  BuildQuickSearchTable(quickSearchTable, pattern, m);

  const RareStepView view{pattern, m, m / kGroupSize};
  const std::uint32_t firstGroup = LoadGroup(pattern);

  // A window is held as the address of the byte just past it, `past`, and `room`, how far it
  // is below the last window n-m. The byte that picks the move is *past, and a move of `shift`
  // brings the next window's byte to past[shift]. One bound test per window, room > 0, before
  // anything of the window is read: then window < n-m, so the byte past it is a text byte. The
  // last window (room 0) has no byte past it and no window after it; it is checked apart below.
  // `toWindow` is hidden from the compiler, which otherwise keeps m in a register and derives
  // -m from it again.
  std::ptrdiff_t toWindow = -static_cast<std::ptrdiff_t>(m);  // past + toWindow: the window
  HideFromOptimizer(toWindow);
  const std::uint8_t* past = text + m;
  std::ptrdiff_t room = lastWindow;
  if (room > 0) {
    std::uint32_t byteAfterWindow = *past;
    for (;;) {
      if (LoadGroup(past + toWindow) == firstGroup) [[unlikely]] {
        const WindowCheck check = CheckRestOfWindow(past + toWindow, view);
        if (check == WindowCheck::kMatch) return static_cast<std::int32_t>(lastWindow - room);
        if (check == WindowCheck::kTailDiffers) {
          // Only the tail differed: the next window is the next offset, without a table lookup.
          ++past;
          if (--room == 0) break;
          byteAfterWindow = *past;
          continue;
        }
        byteAfterWindow = *past;  // loaded again rather than kept in a register over the call
      }
      // The filter loop: per window one group compare, one table entry, one byte, one bound
      // test, and the move as the folded skip step (search/skip_step.h).
      const std::uint32_t shift = quickSearchTable[byteAfterWindow];
      assert(shift >= 1 && shift <= m + 1);  // a move of 0 would never end
      room -= static_cast<std::ptrdiff_t>(shift);
      if (room <= 0) {
        // Moved onto the last window, or beyond it, where past would point past the text's end.
        if (room == 0) past += shift;
        break;
      }
      byteAfterWindow = FoldedSkipStep<std::uint32_t>(past, shift);
      // Where the 32-bit frame needs no realigning (Linux keeps the stack 16-byte aligned for the
      // aligned table), GCC would otherwise hold `past` in EBP, whose loads carry a displacement:
      // 10 % more time per window in the linux-x86 build. On Windows the realigned frame keeps
      // EBP for itself. Re-measure with the pin removed (pinned, several runs):
      //   taskset -c 4,5 build/linux-x86/bench/bmcompare --benchmark_filter='^BMDor/not_found'
      KeepInPlainBaseRegister(past);
    }
  }

  // Any difference at the last window ends the search: a group move would read past the text
  // and a tail move leaves no window. A move beyond it (room < 0) leaves no window at all.
  const std::uint8_t* const lastWindowText = past + toWindow;
  if (room == 0 && LoadGroup(lastWindowText) == firstGroup &&
      CheckRestOfWindow(lastWindowText, view) == WindowCheck::kMatch) {
    return lastWindow;
  }
  return -1;
}
