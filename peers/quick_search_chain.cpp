// Quick Search's skip chain, the floor under every Quick-Search-class search in bmcompare.
//
// Quick Search's chain of moves (peers/quick_search.cpp) and nothing else, from the byte just
// past the first window: no compare at all, each move the folded skip step as in
// peers/horspool_chain.cpp. It stops at the last window that has a byte past it inside the text,
// so it may visit one window fewer than the search. It answers -1 by design, whatever the text
// holds. n/(m+1) windows at best, n-m at worst.
//
// Shortest pattern: 1. An empty pattern, or one at least as long as the text (no window has a
// byte past it), answers -1 reading nothing.
// REQUIRES: text holds n bytes, pattern m bytes; `start` is ignored (the chain runs from 0).
// READS: text[m .. n-1] (the byte just past each window); pattern[0 .. m-1] (the table build).
// Never the byte after the text.
#include <cstddef>

#include "peers/chain_end.h"
#include "peers/peers.h"
#include "search/shift_table.h"
#include "search/skip_step.h"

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
