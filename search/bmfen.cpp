// BMFen: Quick Search with an adaptive two-ended group filter and the pattern as its own sentinel.
//
// The text has no length: it runs from `text` up to `pattern`, and the pattern's own copy there
// is a window that always matches, so no loop tests a bound. After every failed window the
// window moves by the Quick Search entry of the byte just past it, which never passes an
// occurrence; windows are visited in increasing order and the scan stops at the pattern's copy
// at the latest. A window is tested by one end group (first or last four bytes) in a tight loop;
// when the other end group rejects a window that passed, that one becomes the filter. Middle
// groups are compared only when both ends match. Patterns of 1 to 3 bytes use a byte scan for
// the last pattern byte.
// Invariant: text <= window <= pattern, so window + m <= pattern + m stays in the block.
// REQUIRES: text <= pattern, both in one readable block that runs through pattern[m];
//           pattern - text + m < 2^31.
// READS: text[0] .. pattern[m-1], and pattern[m] (m >= 4 only, fetched but never deciding);
//        nothing before text or after pattern[m]; nothing at all when m == 0.
// Returns the offset of the first occurrence that ends before `pattern`, or -1: for m == 0, and
// when the only occurrence is the pattern's copy or runs into it.
#include <cassert>
#include <climits>
#include <cstddef>

#include "platform/compiler_barrier.h"
#include "search/group.h"
#include "search/search.h"
#include "search/shift_table.h"
#include "search/skip_step.h"

namespace {

// The window is an occurrence; it counts only when it ends before the pattern's copy begins.
std::int32_t ResultFor(const std::uint8_t* text, const std::uint8_t* window,
                       const std::uint8_t* pattern, std::uint32_t m) {
  return window + m <= pattern ? static_cast<std::int32_t>(window - text) : -1;
}

std::int32_t ScanForShortPattern(const std::uint8_t* text, const std::uint8_t* pattern,
                                 std::uint32_t m) {
  assert(m >= 1 && m <= 3);
  const std::uint8_t lastPatternByte = pattern[m - 1];
  // The text byte under the window's last position; starting at m-1 keeps every compare at or
  // after `text`. The pattern's own last byte ends the scan at the latest.
  const std::uint8_t* windowEnd = text + (m - 1);
  for (;;) {
    while (*windowEnd != lastPatternByte) ++windowEnd;
    if (m == 1) break;
    if (windowEnd[-1] == pattern[m - 2] && (m == 2 || windowEnd[-2] == pattern[0])) break;
    ++windowEnd;
  }
  return ResultFor(text, windowEnd - (m - 1), pattern, m);
}

// What the out-of-line steps need of the search, kept in the search's frame and passed by
// address, so that none of it has to stay in a register through the filter loops.
struct RareStepView {
  const std::uint8_t* text;
  const std::uint8_t* pattern;
  std::uint32_t m;
  std::int32_t highestMiddleOffset;  // m-8: the first middle group's offset, none if <= 0
};

// Compares the middle groups at offsets m-8, m-12, ... while the offset is above 0, highest
// first, of the window whose byte past it is at `past`. Eight to a pass: the offset test after
// each group ends the compare where the groups run out, so the unrolling costs nothing for
// short patterns.
constexpr std::uint32_t kMiddleGroupsPerPass = 8;
[[gnu::always_inline]] inline bool MiddleGroupsMatch(const std::uint8_t* past,
                                                     const RareStepView& view) {
  constexpr std::int32_t kStep = kGroupSize;
  const std::uint8_t* const window = past - view.m;
  const std::uint8_t* const pattern = view.pattern;
  std::int32_t offset = view.highestMiddleOffset;
  if (offset <= 0) return true;
  bool match = false;
  for (;;) {
    const bool done = RunUnrolled<kMiddleGroupsPerPass>([&](auto) {
      if (LoadGroup(window + offset) != LoadGroup(pattern + offset)) {
        match = false;
        return true;
      }
      if ((offset -= kStep) <= 0) {
        match = true;
        return true;
      }
      return false;
    });
    if (done) return match;
  }
}

// Below every result (-1 and the offsets): a middle group of the window differed.
constexpr std::int32_t kMiddleGroupDiffers = INT32_MIN;

// For a window whose end groups both match, the byte past it at `past`: the search's result
// when its middle groups match too, else kMiddleGroupDiffers. One out-of-line call, called as
// written, for the few windows that get this far: inlined, or with the view's fields passed as
// values, the filter loops gave up registers to what only this step uses; with the result in a
// second call, BMFen took 8 % longer than BMDor in the beginning scenario on 32-bit x86.
// Re-measure after changing this step (pinned, several runs; BMFen should stay level with BMDor):
//   taskset -c 4,5 build/linux-x86/bench/bmcompare --benchmark_filter='^BM(Dor|Fen)/beginning'
BMBENCH_KEEP_OUT_OF_LINE std::int32_t ResultIfMiddleGroupsMatch(const std::uint8_t* past,
                                                                const RareStepView& view) {
  if (!MiddleGroupsMatch(past, view)) return kMiddleGroupDiffers;
  return ResultFor(view.text, past - view.m, view.pattern, view.m);
}

}  // namespace

std::int32_t BMFen(const std::uint8_t* text, const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0) return -1;
  assert(text <= pattern);
  if (m < 4) return ScanForShortPattern(text, pattern, m);

  // The compiler aligns the table in this routine's own frame: on 32-bit Windows, where the
  // stack is only 4-byte aligned, its prologue rounds the stack pointer down to 16 bytes, so
  // nothing depends on the caller's stack.
  alignas(16) ShiftTable table;
  assert(reinterpret_cast<std::uintptr_t>(table) % 16 == 0);
  // The fill sixteen aligned stores to a pass, four passes.
  BuildQuickSearchTable<FillShape::kSixteenToAPass>(table, pattern, m);

  const RareStepView view{text, pattern, m, static_cast<std::int32_t>(m) - 8};
  const std::uint32_t firstGroup = LoadGroup(pattern);
  const std::uint32_t lastGroup = LoadGroup(pattern + (m - 4));

  // A window is held as the address of the byte just past it, `past`, whose table entry is the
  // window's move; the window itself begins at past + toWindow = past - m, its last group at
  // past - 4. `toWindow` is hidden from the compiler, which otherwise keeps m in a register
  // and derives -m from it again.
  std::ptrdiff_t toWindow = -static_cast<std::ptrdiff_t>(m);
  HideFromOptimizer(toWindow);
  constexpr std::ptrdiff_t kToLastGroup = -4;
  const std::uint8_t* past = text + m;
  // Fetched as soon as the window moves, so the load overlaps the group compare. At the
  // pattern's copy this is pattern[m], which is read but never used.
  std::uint32_t byteAfterWindow = *past;  // widened once, used as an index
  // The move: the folded skip step (search/skip_step.h), two loads a window.
  auto move = [&] {
    byteAfterWindow = FoldedSkipStep<std::uint32_t>(past, table[byteAfterWindow]);
    assert(past <= pattern + m);
  };

  for (;;) {
    // First-group filter.
    for (;;) {
      while (LoadGroup(past + toWindow) != firstGroup) [[likely]] move();
      if (LoadGroup(past + kToLastGroup) != lastGroup) {
        move();
        break;  // the last group rejects windows now: let it filter
      }
      const std::int32_t result = ResultIfMiddleGroupsMatch(past, view);
      if (result != kMiddleGroupDiffers) return result;
      move();
    }
    // Last-group filter.
    for (;;) {
      while (LoadGroup(past + kToLastGroup) != lastGroup) [[likely]] move();
      if (LoadGroup(past + toWindow) != firstGroup) {
        move();
        break;  // the first group rejects windows now: let it filter
      }
      const std::int32_t result = ResultIfMiddleGroupsMatch(past, view);
      if (result != kMiddleGroupDiffers) return result;
      move();
    }
  }
}
