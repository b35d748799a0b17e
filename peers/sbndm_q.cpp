// SBNDMq: simplified backward nondeterministic DAWG matching on q-grams, after B. Ďurian,
// J. Holub, H. Peltola and J. Tarhio, "Tuning BNDM with q-grams", ALENEX 2009 (SBNDM itself
// after H. Peltola and J. Tarhio, 2003), with q = 4 for every pattern length (SBNDM4).
//
// The automaton of the pattern's factors is simulated with one 32-bit mask: bit k of the state
// is set while the bytes read so far, from the window's end leftwards, occur in the pattern
// starting at index m'-1-k (m' = min(m, 32)), so bit m'-1 means they are a prefix of it. A
// window first reads its last q bytes at once, each byte's mask shifted by its distance from
// the q-gram's first byte, and ANDs them; then one byte at a time leftwards, shifting the state
// by one before each AND. When the state empties after `read` bytes, those bytes are no factor
// of the pattern and no occurrence can cover them: the window moves by m' - read + 1 (m' - q + 1
// when the q-gram itself is no factor). A window read to its first byte with the state still set
// equals pattern[0 .. m'-1].
//
// Patterns longer than the mask: the automaton holds pattern[0 .. 31], the windows are those of
// the whole pattern (each starts at most n - m), and a window that matches the first 32 bytes is
// verified on the rest, then moved by one. Patterns shorter than q (m < 4): q-grams would not fit
// in a window, so those run as plain SBNDM (q = 1), the same loop with one byte first.
//
// REQUIRES: text holds n bytes, pattern m bytes; `start` is ignored and the search runs from 0.
// READS: text[0 .. n-1] and pattern[0 .. m-1] only: each window lies inside the text.
// Shortest pattern: 1; m == 0 answers 0, m > n answers -1.
// Worst case: O(nm): every window read to its start and moved by one, as for b a^(m-1) in a
// run of a.
// Extra space: one table of 256 32-bit masks (1 KiB), built in the call's frame on every call.
#include <cstdint>
#include <cstring>

#include "peers/peers.h"

namespace {

// q, and the mask width, the same on both targets (32-bit registers on the 32-bit build).
constexpr std::uint32_t kGramLength = 4;
constexpr std::uint32_t kMaskBits = 32;
using StateMask = std::uint32_t;
static_assert(sizeof(StateMask) * 8 == kMaskBits);

template <std::uint32_t kGram>
std::int32_t SearchWithGrams(const std::uint8_t* text, std::uint32_t n, const std::uint8_t* pattern,
                             std::uint32_t m) {
  const std::uint32_t filtered = m < kMaskBits ? m : kMaskBits;  // m': bytes the automaton holds
  static_assert(kGram >= 1 && kGram <= kMaskBits);
  // mask[c] bit k: pattern[filtered-1-k] == c.
  StateMask mask[256] = {};
  for (std::uint32_t i = 0; i < filtered; ++i)
    mask[pattern[i]] |= StateMask{1} << (filtered - 1 - i);
  const std::uint32_t lastWindow = n - m;
  const std::uint32_t gramMove = filtered - kGram + 1;
  std::uint32_t window = 0;  // the window's first byte; the automaton reads its first m' bytes
  for (;;) {
    // Where the automaton starts reading leftwards: the window's last byte, or for m > 32 its 32nd.
    const std::uint8_t* const end = text + window + (filtered - 1);
    StateMask state = mask[end[0]] << (kGram - 1);
    for (std::uint32_t back = 1; back < kGram; ++back)
      state &= mask[end[-static_cast<std::int32_t>(back)]] << (kGram - 1 - back);
    std::uint32_t move = gramMove;
    if (state != 0) {
      std::uint32_t read = kGram;  // bytes of the window read, from its end
      while (read < filtered) {
        state = (state << 1) & mask[end[-static_cast<std::int32_t>(read)]];
        ++read;
        if (state == 0) break;
      }
      if (state != 0) {
        // read == m' and the window starts with pattern[0 .. m'-1].
        const std::uint8_t* const bytes = text + window;
        if (std::memcmp(bytes + filtered, pattern + filtered, m - filtered) == 0)
          return static_cast<std::int32_t>(window);
        move = 1;
      } else {
        move = filtered - read + 1;
      }
    }
    // Compared as a distance, so the next window's start never passes n - m.
    if (move > lastWindow - window) return -1;
    window += move;
  }
}

}  // namespace

std::int32_t SbndmQSearch(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                          const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0) return 0;
  if (m > n) return -1;
  if (m < kGramLength) return SearchWithGrams<1>(text, n, pattern, m);
  return SearchWithGrams<kGramLength>(text, n, pattern, m);
}
