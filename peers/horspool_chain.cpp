// Horspool's skip chain, the floor under every Horspool-class search in bmcompare.
//
// Horspool's chain of moves (peers/horspool.cpp) over the whole text and nothing else: no
// compare at all, each move the folded skip step (search/skip_step.h), so per window one byte
// load and one table load, each depending on the one before. Any Horspool-class search visits at
// least these windows, so this is the time its moves alone cost; the rest of its time is its
// compares. It answers -1 by design, whatever the text holds. n/m windows at best, n-m+1 at
// worst (a text of a byte that is the pattern's next to last).
//
// Shortest pattern: 1. An empty pattern, or one longer than the text, answers -1 reading nothing.
// REQUIRES: text holds n bytes, pattern m bytes; `start` is ignored (the chain runs from 0).
// READS: text[m-1 .. n-1] (each window's last byte); pattern[0 .. m-2] (the table build). Never
// the byte after the text.
#include <cstddef>

#include "peers/chain_end.h"
#include "peers/peers.h"
#include "search/shift_table.h"
#include "search/skip_step.h"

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
