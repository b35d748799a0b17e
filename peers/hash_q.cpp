// HASHq: q-gram hashing, after T. Lecroq, "Fast exact string matching algorithms", Information
// Processing Letters 102(6), 2007 (a single-pattern form of Wu and Manber's multi-pattern search).
//
// Each window is judged by its last q bytes: their hash (h = h*2 + byte over the q bytes, kept
// to 8 bits) indexes a table of 256 moves, which line the q-gram up with the rightmost q-gram of
// the pattern of the same hash, or move past it (m - q + 1) when there is none. The last q-gram's
// own entry is 0: such a window is compared with the whole pattern, and then moved by the move
// its hash had before it was set to 0 (the distance back to the rightmost earlier q-gram of that
// hash, else m - q + 1), which is kept for that use.
//
// q from m: the paper gives the algorithm for any q <= m and measures it with q = 3, 5 and 8
// (HASH3, HASH5, HASH8) rather than fixing one. Here q grows with m in those three steps, at the
// lengths kGramChoices names: a longer q-gram hashes more of the window into its entry, which
// pays once the pattern is long enough for short q-grams to recur in it (on a four-letter text
// every 3-gram recurs within a few dozen bytes), and costs little next to the longest move,
// m - q + 1. Patterns shorter than 3 bytes hold no 3-gram (m < q): they run with q = 1, where the
// table is Horspool's and the verification move is the last byte's Horspool move.
//
// REQUIRES: text holds n bytes, pattern m bytes; `start` is ignored and the search runs from 0.
// READS: text[0 .. n-1] and pattern[0 .. m-1] only: the q-gram ends each window and each
// window lies inside the text (the paper's copy of the pattern after the text is replaced by a
// bound test before each move).
// Shortest pattern: 1; m == 0 answers 0, m > n answers -1.
// Worst case: O(nm): every window's move 0, compared over half its bytes and moved by one, as
// for a^(m/2) b a^(m/2-1) in a run of a.
// Extra space: one table of 256 32-bit moves (1 KiB), built in the call's frame on every call.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "peers/peers.h"

namespace {

using MoveTable = std::uint32_t[256];

// The q-gram ending at `last` hashed as the paper hashes it: h = 2h + byte, low 8 bits.
template <std::uint32_t kGram>
std::uint8_t GramHash(const std::uint8_t* last) {
  std::uint32_t hash = 0;
  for (std::uint32_t i = kGram; i > 0; --i)
    hash = (hash << 1) + last[1 - static_cast<std::int32_t>(i)];
  return static_cast<std::uint8_t>(hash);
}

template <std::uint32_t kGram>
std::int32_t SearchWithGrams(const std::uint8_t* text, std::uint32_t n, const std::uint8_t* pattern,
                             std::uint32_t m) {
  static_assert(kGram >= 1);
  // REQUIRES: m >= kGram, so every q-gram lies inside its window (kGramChoices ensures it).
  MoveTable move;
  const std::uint32_t longestMove = m - kGram + 1;
  for (std::uint32_t& entry : move) entry = longestMove;
  // Left to right, so each entry keeps the move to the rightmost q-gram of its hash.
  for (std::uint32_t end = kGram - 1; end + 1 < m; ++end)
    move[GramHash<kGram>(pattern + end)] = m - 1 - end;
  const std::uint8_t lastHash = GramHash<kGram>(pattern + (m - 1));
  const std::uint32_t moveAfterCompare = move[lastHash];
  move[lastHash] = 0;

  const std::uint8_t* at = text + (m - 1);  // the current window's last byte
  const std::uint8_t* const last = text + (n - 1);
  for (;;) {
    std::uint32_t shift = move[GramHash<kGram>(at)];
    if (shift == 0) {
      const std::uint8_t* const window = at - (m - 1);
      if (std::memcmp(window, pattern, m) == 0) return static_cast<std::int32_t>(window - text);
      shift = moveAfterCompare;
    }
    // Compared as a distance before the move, so no address beyond the text is ever formed.
    if (static_cast<std::ptrdiff_t>(shift) > last - at) return -1;
    at += shift;
  }
}

// q by pattern length, longest first; the first row whose length m reaches is taken.
struct GramChoice {
  std::uint32_t shortestPattern;
  std::int32_t (*search)(const std::uint8_t* text, std::uint32_t n, const std::uint8_t* pattern,
                         std::uint32_t m);
};
constexpr GramChoice kGramChoices[] = {
    {128, SearchWithGrams<8>},
    {32, SearchWithGrams<5>},
    {3, SearchWithGrams<3>},
    {1, SearchWithGrams<1>},
};

}  // namespace

std::int32_t HashQSearch(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                         const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0) return 0;
  if (m > n) return -1;
  for (const GramChoice& choice : kGramChoices)
    if (m >= choice.shortestPattern) return choice.search(text, n, pattern, m);
  return -1;  // not reached: the last choice takes every m >= 1
}
