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
// The window is held as the address of its last byte plus a move not yet made, and `room`,
// how far it may still move: lastWindow - window once the move is made.
// Invariant: 0 <= window <= lastWindow = n-m whenever a text byte is read.
// READS: text[start .. n-1], pattern[0 .. m-1], SharedShiftTable; nothing when m < 2, no text
//        byte when n < m or start lies outside 0 .. n-m.
// Returns -2 when m < 2. A negative start gives -1, like any other start with no window.
#include "search/search.h"
#include "search/shift_table.h"
#include "search/skip_step.h"

std::int32_t BMBinS(std::int32_t start, const std::uint8_t* text, std::int32_t n,
                    const std::uint8_t* pattern, std::int32_t m) {
  if (m <= 1) return -2;
  BuildHorspoolTable(SharedShiftTable, pattern, static_cast<std::uint32_t>(m));

  // Testing n < m first keeps n-m from overflowing for any n, INT32_MIN included. Every
  // move is at most m, so window + move <= n never overflows either.
  if (n < m) return -1;
  const std::int32_t lastWindow = n - m;
  if (start < 0 || start > lastWindow) return -1;

  const std::int32_t lastIndex = m - 1;
  const std::uint8_t lastPatternByte = pattern[lastIndex];
  const std::uint8_t* windowEnd = text + start + lastIndex;
  std::uintptr_t room = static_cast<std::uint32_t>(lastWindow - start);
  std::uintptr_t move = 0;
  for (;;) {
    // Last-byte loop: the folded skip step (search/skip_step.h), two loads a window.
    std::uint8_t textByte;
    for (;;) {
      if (move > room) return -1;
      room -= move;
      textByte = FoldedSkipStep(windowEnd, move);
      if (textByte == lastPatternByte) break;
      move = SharedShiftTable[textByte];
    }

    // Downward from index m-2, `windowByte` and `patternByte` just above the next pair. The
    // differing byte stays in a register, so its entry load starts as soon as the byte arrives,
    // and the move is a subtract and a select: from one move to the next such a window takes 12
    // cycles (advance 1, byte 4, entry 5, subtract and select 2) against 9 for a plain window.
    const std::uint8_t* windowByte = windowEnd;
    const std::uint8_t* patternByte = pattern + lastIndex;
    // Four bytes to a pass, written out. Written once, through RunUnrolled (search/group.h),
    // its exit needs a flag, and on 32-bit the register it takes puts the last pattern byte on
    // the stack and adds a byte-register copy to the last-byte loop's chain; as a loop GCC
    // unrolls itself, GCC adds a remainder pass in front.
    std::uint8_t differingByte;
    for (;;) {
      if (patternByte == pattern) return lastWindow - static_cast<std::int32_t>(room);
      differingByte = *--windowByte;
      if (differingByte != *--patternByte) break;
      if (patternByte == pattern) return lastWindow - static_cast<std::int32_t>(room);
      differingByte = *--windowByte;
      if (differingByte != *--patternByte) break;
      if (patternByte == pattern) return lastWindow - static_cast<std::int32_t>(room);
      differingByte = *--windowByte;
      if (differingByte != *--patternByte) break;
      if (patternByte == pattern) return lastWindow - static_cast<std::int32_t>(room);
      differingByte = *--windowByte;
      if (differingByte != *--patternByte) break;
    }

    const std::uint32_t entry = SharedShiftTable[differingByte];
    const std::uint32_t distance = static_cast<std::uint32_t>(windowEnd - windowByte);
    move = entry > distance ? entry - distance : 1;
  }
}
