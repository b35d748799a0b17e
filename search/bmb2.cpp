// BMB2: BMBinS's bad-character Boyer-Moore, with a window compared four bytes at a time.
//
// Table, last-byte test and moves are BMBinS's: the Horspool table in SharedShiftTable, every
// window tested at its last byte first, and after a difference at index k with text byte c a
// move of max(T[c] - (m-1-k), 1). Only a window whose last byte matched is compared otherwise:
// single bytes downward until the verified bytes begin at a text address that is a multiple of
// four, then whole Groups (32-bit words) at such addresses, then at most three single bytes.
// Bytes are still examined in the order m-1, m-2, ..., 0, so k is always the highest index at
// which the window differs, the moves are BMBinS's and so is every result.
//
// Invariant: window <= lastWindow = n-m whenever a text byte is read; while a window is
//            compared, its bytes verified .. m-1 equal the pattern's.
// REQUIRES: text[0 .. n-1] and pattern[0 .. m-1] readable; not called concurrently with itself
//           or BMBinS (the table is shared). Offsets above INT32_MAX cannot be returned.
// READS: text[start .. n-1] (never below the first window, never past the text, whatever the
//        text's address), pattern[0 .. m-1], SharedShiftTable; nothing at all when m < 2, and
//        no text byte when m > n or start > n-m.
// Returns -1 for m of 0 or 1 (never -2), for m > n, for start > n-m and when nothing is found.
// Layout: built with its loops and branch targets on 16-byte boundaries and its blocks in
// source order (search/CMakeLists.txt), so no padding falls inside the last-byte loop.
#include <cassert>
#include <cstdint>

#include "search/group.h"
#include "search/search.h"
#include "search/shift_table.h"
#include "search/skip_step.h"

#include "platform/compiler_barrier.h"

namespace {

// What HighestDifference answers for a window equal to the pattern.
constexpr std::uint32_t kNoDifference = UINT32_MAX;

[[maybe_unused]] bool IsGroupAligned(const std::uint8_t* at) {
  return (reinterpret_cast<std::uintptr_t>(at) & (kGroupSize - 1)) == 0;
}

// Compares a window whose last byte matched, downward from index lastIndex-1, and returns the
// highest index at which it differs from the pattern, or kNoDifference.
// REQUIRES: windowText[lastIndex] == pattern[lastIndex].
// READS: windowText[0 .. lastIndex-1], pattern[0 .. lastIndex-1], whatever the alignment.
inline std::uint32_t HighestDifference(const std::uint8_t* windowText, const std::uint8_t* pattern,
                                       std::uint32_t lastIndex) {
  // Bytes verified .. lastIndex are known to equal the pattern's.
  std::uint32_t verified = lastIndex;

  // Alignment bytes, at most three, until windowText + verified is a multiple of four.
  for (std::uintptr_t remainder =
           reinterpret_cast<std::uintptr_t>(windowText + lastIndex) & (kGroupSize - 1);
       remainder > 0 && verified > 0; --remainder) {
    --verified;
    if (windowText[verified] != pattern[verified]) return verified;
  }
  assert(verified == 0 || IsGroupAligned(windowText + verified));

  // Group pass, unrolled four to a pass. The text word of each Group is read one Group ahead
  // of its comparison, so the load overlaps the compare before it. The test in front of each
  // read ahead (is there a whole Group below the next one?) is the index test of the Group
  // compared next, and keeps every read inside the window: a window that starts right after
  // an unreadable page must not be read below its first byte. A differing Group ends the
  // pass with `verified` unchanged; its lowest byte is then the answer, kept in `differingGroup`.
  // The four copies are written out. Written once as a step through RunUnrolled
  // (search/group.h), GCC keeps the pass's offsets on the stack on x86-64; as a loop that GCC
  // unrolls itself, either the last-byte loop's blocks move (padding inside that loop) or, with
  // a jump out of the pass, every copy stores the offsets to the stack on 32-bit.
  std::uint32_t differingGroup = kNoDifference;
  while (verified >= kGroupSize) {
    std::uint32_t upperWord = LoadGroup(windowText + verified - kGroupSize);
    if (verified < 2 * kGroupSize) {
      if (upperWord != LoadGroup(pattern + verified - kGroupSize)) {
        differingGroup = verified - kGroupSize;
      } else {
        verified -= kGroupSize;
      }
      break;
    }
    std::uint32_t lowerWord = LoadGroup(windowText + verified - 2 * kGroupSize);
    if (upperWord != LoadGroup(pattern + verified - kGroupSize)) {
      differingGroup = verified - kGroupSize;
      break;
    }
    verified -= kGroupSize;

    if (verified < 2 * kGroupSize) {
      if (lowerWord != LoadGroup(pattern + verified - kGroupSize)) {
        differingGroup = verified - kGroupSize;
      } else {
        verified -= kGroupSize;
      }
      break;
    }
    upperWord = LoadGroup(windowText + verified - 2 * kGroupSize);
    if (lowerWord != LoadGroup(pattern + verified - kGroupSize)) {
      differingGroup = verified - kGroupSize;
      break;
    }
    verified -= kGroupSize;

    if (verified < 2 * kGroupSize) {
      if (upperWord != LoadGroup(pattern + verified - kGroupSize)) {
        differingGroup = verified - kGroupSize;
      } else {
        verified -= kGroupSize;
      }
      break;
    }
    lowerWord = LoadGroup(windowText + verified - 2 * kGroupSize);
    if (upperWord != LoadGroup(pattern + verified - kGroupSize)) {
      differingGroup = verified - kGroupSize;
      break;
    }
    verified -= kGroupSize;

    // The read ahead above made sure of a whole Group here; the next pass reads its own two.
    if (lowerWord != LoadGroup(pattern + verified - kGroupSize)) {
      differingGroup = verified - kGroupSize;
      break;
    }
    verified -= kGroupSize;
  }

  // Single-byte pass: the bytes below the last matching Group, or the upper three of the
  // differing one. A Group whose upper three bytes match differs in its lowest, which is
  // therefore not compared again.
  const std::uint32_t lowestSingle = differingGroup == kNoDifference ? 0 : differingGroup + 1;
  assert(verified - lowestSingle < kGroupSize);
  while (verified > lowestSingle) {
    --verified;
    if (windowText[verified] != pattern[verified]) return verified;
  }
  assert(differingGroup == kNoDifference || windowText[differingGroup] != pattern[differingGroup]);
  return differingGroup;
}

}  // namespace

std::int32_t BMB2(std::uint32_t start, const std::uint8_t* text, std::uint32_t n,
                  const std::uint8_t* pattern, std::uint32_t m) {
  if (m < 2) return -1;
  BuildHorspoolTable(SharedShiftTable, pattern, m);

  // Testing m > n first keeps n-m from wrapping. Every move is at most m, so
  // window + move <= n never wraps either, whatever start and n are.
  if (m > n) return -1;
  const std::uint32_t lastWindow = n - m;
  if (start > lastWindow) return -1;

  // The window is held as the address of its last byte, `windowEnd`, and a move still to be
  // made, `move`; its room to move is the distance to the last window's last byte. Both ends
  // lie inside the text, so the distance is exact in uintptr_t for any text length.
  const std::uint32_t lastIndex = m - 1;
  const std::uint32_t lastPatternByte = pattern[lastIndex];
  const std::uint8_t* const firstWindowEnd = text + lastIndex;
  const std::uint8_t* const lastWindowEnd = firstWindowEnd + lastWindow;
  const std::uint8_t* windowEnd = firstWindowEnd + start;
  std::uintptr_t move = 0;
  for (;;) {
    // Last-byte loop: the folded skip step (search/skip_step.h), two loads a window.
    std::uint32_t textByte;
    for (;;) {
      if (move > reinterpret_cast<std::uintptr_t>(lastWindowEnd) -
                     reinterpret_cast<std::uintptr_t>(windowEnd)) {
        return -1;
      }
      textByte = FoldedSkipStep<std::uint32_t>(windowEnd, move);
      // 32-bit GCC would otherwise hold windowEnd in EBP, whose loads always carry a
      // displacement: 10 cycles a window. BMB2 keeps more values live across its last-byte loop
      // than BMBinS (both window ends' bounds, the pattern, the last byte), which holds one room
      // count; BMFen keeps its rare step's values in memory (RareStepView) and its realigned
      // frame keeps EBP; the 32-bit disassembly shows a plain base register in both loops
      // unasked. BMDor needs the pin too, where its frame is not realigned (see there).
      // Re-measure with the pin removed (pinned, several runs, the 32-bit builds):
      //   taskset -c 4,5 build/linux-x86/bench/bmcompare --benchmark_filter='^BMB2/not_found'
      KeepInPlainBaseRegister(windowEnd);
      if (textByte == lastPatternByte) break;
      move = SharedShiftTable[textByte];
    }

    const std::uint8_t* const windowText = windowEnd - lastIndex;
    const std::uint32_t differingIndex = HighestDifference(windowText, pattern, lastIndex);
    if (differingIndex == kNoDifference) {
      return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(windowEnd) -
                                       reinterpret_cast<std::uintptr_t>(firstWindowEnd));
    }

    // Move: max(T[c] - (m-1-k), 1), i.e. the part of T[c] - m + k at or above zero, plus one.
    // T[c] - m + k is negative exactly when T[c] <= m-1-k, so the sign mask is that comparison's
    // borrow, and where it is not negative the 32-bit subtraction is exact. The byte is read at
    // windowEnd - (m-1-k), and the 1 is taken at once (the test keeps windowEnd from passing the
    // last window's end) so that only the masked part stays on the chain: compare with borrow,
    // then mask, three cycles after the entry arrives.
    assert(differingIndex < lastIndex);
    const std::uint32_t fromLast = lastIndex - differingIndex;
    // Indexed by a signed 64-bit offset: exact for every m, and an index register on x86-64,
    // where subtracting the unsigned distance took an extra instruction on the chain.
    const std::uint8_t mismatched = windowEnd[-std::int64_t{fromLast}];
    const std::uint32_t entry = SharedShiftTable[mismatched];
    const std::uint32_t keep = 0u - static_cast<std::uint32_t>(fromLast < entry);
    if (windowEnd == lastWindowEnd) return -1;
    ++windowEnd;
    move = (entry - fromLast - 1) & keep;
  }
}
