// BMBinS: Boyer-Moore with the bad-character rule alone, compared one byte at a time.
//
// Every window is tested at its last byte first; while that byte differs, the window moves by
// the Horspool entry of the text byte. A window whose last byte matched is compared downward
// from index m-2, four bytes to a pass. At the first difference, at index k with text byte c,
// the window moves by max(T[c] - (m-1-k), 1): to align c with its rightmost occurrence among
// the first m-1 pattern bytes when that lies below k, by one otherwise. No move passes a
// window that could match, and windows are visited in increasing order, so the first match
// found is the smallest offset at or after `start`.
//
// Invariant: 0 <= window <= lastWindow = n-m whenever a text byte is read.
// READS: text[start .. n-1], pattern[0 .. m-1], SharedShiftTable; nothing when m < 2, no text
//        byte when n < m or start lies outside 0 .. n-m.
// Returns -2 when m < 2. A negative start gives -1, like any other start with no window.
#include "search/search.h"
#include "search/shift_table.h"

std::int32_t BMBinS(std::int32_t start, const std::uint8_t* text, std::int32_t n,
                    const std::uint8_t* pattern, std::int32_t m) {
  if (m <= 1) return -2;
  BuildHorspoolTable(pattern, static_cast<std::uint32_t>(m));

  // Testing n < m first keeps n-m from overflowing for any n, INT32_MIN included. Every
  // move is at most m, so window + move <= n never overflows either.
  if (n < m) return -1;
  const std::int32_t lastWindow = n - m;
  if (start < 0 || start > lastWindow) return -1;

  const std::int32_t lastIndex = m - 1;
  const std::uint8_t lastPatternByte = pattern[lastIndex];
  std::int32_t window = start;
  for (;;) {
    std::uint8_t textByte = text[window + lastIndex];
    while (textByte != lastPatternByte) {
      window += static_cast<std::int32_t>(SharedShiftTable[textByte]);
      if (window > lastWindow) return -1;
      textByte = text[window + lastIndex];
    }

    // Unrolled four to a pass; `index` is the next position to compare, and the test after
    // each byte ends the window as soon as all m bytes have matched.
    std::int32_t index = lastIndex - 1;
    for (;;) {
      if (index < 0) return window;
      if (text[window + index] != pattern[index]) break;
      if (--index < 0) return window;
      if (text[window + index] != pattern[index]) break;
      if (--index < 0) return window;
      if (text[window + index] != pattern[index]) break;
      if (--index < 0) return window;
      if (text[window + index] != pattern[index]) break;
      --index;
    }

    const std::uint8_t mismatched = text[window + index];
    const std::int32_t shift =
        static_cast<std::int32_t>(SharedShiftTable[mismatched]) - (lastIndex - index);
    window += shift > 1 ? shift : 1;
    if (window > lastWindow) return -1;
  }
}
