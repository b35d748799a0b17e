// TextLength: four bytes per step with the branch-free zero-byte test.
//
// For a little-endian word w, (w - 0x01010101) & ~w & 0x80808080 sets bit 7 of a byte exactly
// when that byte is 0, except that the borrow out of a zero byte can also flag the byte above
// it. A false flag therefore only ever stands above a true one, so the lowest flagged byte is
// always the first NUL.
#include <cstring>

#include "console/console.h"

std::uint32_t TextLength(const char* text) {
  constexpr std::uint32_t kOnes = 0x01010101u;
  constexpr std::uint32_t kHighBits = 0x80808080u;
  for (std::uint32_t wordStart = 0;; wordStart += 4) {
    std::uint32_t word;
    static_assert(sizeof word == kTextLengthWordBytes,
                  "the tail kTextTail asks for fits this word");
    std::memcpy(&word, text + wordStart, sizeof word);
    const std::uint32_t zeroFlags = (word - kOnes) & ~word & kHighBits;
    if (zeroFlags == 0) continue;
    // Little-endian: the byte at wordStart is the least significant one.
    if ((zeroFlags & 0x8080u) != 0) return wordStart + ((zeroFlags & 0x80u) != 0 ? 0u : 1u);
    return wordStart + ((zeroFlags & 0x800000u) != 0 ? 2u : 3u);
  }
}
