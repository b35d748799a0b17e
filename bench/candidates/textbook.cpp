// The textbook searches as a careful programmer writes them: the algorithm as taught, with the
// window held as a pointer (Horspool's to its last byte, tested first; Quick Search's to the
// byte just past it) and the bound tested as a distance before each move, but no folded move
// and no unrolling. Each window's chain is a byte load, a table load and the pointer's add,
// about 10 cycles (4 + 5 + 1); the compares hang off that chain. So a routine's ratio to its
// class baseline measures what its own tricks buy over a competent search, not over a careless
// one. The skip chains below are the floor under both: the same moves, the add folded away, no
// compare.
// Re-measure with
//   taskset -c 4,5 bmcompare --benchmark_filter='(horspool|quick_search|skip_chain).*/not_found'
// (ticks / windows is each one's cost per window).
#include "bench/candidates/textbook.h"

#include <cstddef>

#include "search/shift_table.h"
#include "search/skip_step.h"

namespace {

// Where the last skip chain stopped. A chain has no other effect and always answers -1, so
// without this store the compiler may drop the whole loop as one without side effects.
const std::uint8_t* volatile ChainEnd;

}  // namespace

// Horspool (1980): test the window's last byte first, then the rest from the end down to the
// first; on any mismatch move by the table entry of the window's last text byte, which lines up
// that byte with its rightmost occurrence among the first m-1 pattern bytes, or moves past it
// when there is none. O(n/m) windows on prose, O(nm) comparisons at worst.
std::int32_t HorspoolSearch(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                            const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0) return 0;
  if (m > n) return -1;
  alignas(16) ShiftTable table;  // built on every call, in the call's frame
  BuildHorspoolTable(table, pattern, m);
  const std::uint8_t lastPatternByte = pattern[m - 1];
  const std::uint8_t* at = text + (m - 1);  // the current window's last byte
  const std::uint8_t* const last = text + (n - 1);
  for (;;) {
    const std::uint8_t byte = *at;
    if (byte == lastPatternByte) {
      const std::uint8_t* const window = at - (m - 1);
      std::uint32_t j = m - 1;  // pattern bytes still to compare, from j-1 down to 0
      while (j > 0 && window[j - 1] == pattern[j - 1]) --j;
      if (j == 0) return static_cast<std::int32_t>(window - text);
    }
    const std::uint32_t shift = table[byte];
    // Compared as a distance before the move, so no address beyond the text is ever formed.
    if (static_cast<std::ptrdiff_t>(shift) > last - at) return -1;
    at += shift;
  }
}

// Sunday (1990): compare the window from its first byte up; on a mismatch move by the table
// entry of the text byte just past the window, which that byte must match in any window that
// covers it, so the move can be m+1, one more than Horspool's longest. The last window has no
// byte past it inside the text, and the search ends there.
std::int32_t QuickSearch(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                         const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0) return 0;
  if (m > n) return -1;
  alignas(16) ShiftTable table;  // built on every call, in the call's frame
  BuildQuickSearchTable(table, pattern, m);
  const std::uint8_t* past = text + m;  // the byte just past the current window
  const std::uint8_t* const end = text + n;
  for (;;) {
    const std::uint8_t* const window = past - m;
    std::uint32_t j = 0;  // pattern bytes matched so far
    while (j < m && window[j] == pattern[j]) ++j;
    if (j == m) return static_cast<std::int32_t>(window - text);
    if (past == end) return -1;
    const std::uint32_t shift = table[*past];
    // The next window may end at the text's end but not beyond it.
    if (static_cast<std::ptrdiff_t>(shift) > end - past) return -1;
    past += shift;
  }
}

// Horspool's chain of moves over the whole text and nothing else, each move the folded skip step
// (search/skip_step.h): per window one byte load and one table load, each depending on the one
// before. Any Horspool-class search visits at least these windows, so this is the time its
// moves alone cost; the rest of its time is its compares.
std::int32_t HorspoolSkipChain(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                               const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0 || m > n) return -1;
  alignas(16) ShiftTable table;  // built on every call, in the call's frame
  BuildHorspoolTable(table, pattern, m);
  const std::uint8_t* at = text + (m - 1);  // the current window's last byte
  const std::uint8_t* const last = text + (n - 1);
  std::uint32_t move = 0;
  // The test keeps every address inside the text: at + move is formed only once it is known to
  // be at most `last`.
  while (static_cast<std::ptrdiff_t>(move) <= last - at)
    move = table[FoldedSkipStep<std::uint32_t>(at, move)];
  ChainEnd = at;
  return -1;
}

// Quick Search's chain of moves and nothing else, from the byte just past the first window, each
// move the folded skip step as in HorspoolSkipChain.
std::int32_t QuickSearchSkipChain(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                                  const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0 || m >= n) return -1;
  alignas(16) ShiftTable table;  // built on every call, in the call's frame
  BuildQuickSearchTable(table, pattern, m);
  const std::uint8_t* past = text + m;  // the byte just past the current window
  const std::uint8_t* const end = text + n;
  std::uint32_t move = 0;
  // Compared as a distance, so no address beyond the text's end is ever formed.
  while (static_cast<std::ptrdiff_t>(move) < end - past)
    move = table[FoldedSkipStep<std::uint32_t>(past, move)];
  ChainEnd = past;
  return -1;
}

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
