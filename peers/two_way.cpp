// Two-Way search, after M. Crochemore and D. Perrin, "Two-way string-matching", Journal of the
// ACM 38(3), 1991.
//
// The pattern is cut at a critical factorisation x = u v: the shorter of the two maximal
// suffixes of x, one for each order of the bytes, starts at the cut, and the period found with
// it is the local period there. A window is compared from the cut to the right (v), then, if v
// matches, from the cut down to the left (u). A mismatch in v at index i moves the window by
// i - |u| + 1; a mismatch in u moves it by the period. When u is a suffix of the first period
// of v the whole pattern has that period (the periodic case): after a move by the period the
// first m - period bytes of the new window are known to match, and that remembered prefix is not
// compared again. Otherwise the period exceeds max(|u|, |v|) and every move in u is
// max(|u|, |v|) + 1, with nothing remembered.
//
// Invariants: at every window the pattern's occurrences starting before it are known absent;
// in the periodic case pattern[0 .. remembered-1] is known to match the window.
// REQUIRES: text holds n bytes, pattern m bytes; `start` is ignored and the search runs from 0.
// READS: text[0 .. n-1] and pattern[0 .. m-1] only: each window lies inside the text.
// Shortest pattern: 1; m == 0 answers 0 (the empty pattern occurs at offset 0), m > n answers -1.
// Worst case: at most 2n - m byte compares in the search, O(m) for the factorisation: linear.
// Extra space: a few integers; no table.
#include <cstdint>

#include "peers/peers.h"

namespace {

// Which order of the bytes a maximal suffix is maximal in.
enum class ByteOrder : bool { kAscending, kDescending };

struct MaximalSuffix {
  std::uint32_t start;   // where the suffix begins: the length of the part left of it
  std::uint32_t period;  // the suffix's period
};

bool Precedes(ByteOrder order, std::uint8_t left, std::uint8_t right) {
  return order == ByteOrder::kAscending ? left < right : left > right;
}

// The lexicographically greatest suffix of pattern[0 .. m-1] in `order`, with its period, in
// one left-to-right pass of at most 2m compares. `suffix` is the best suffix so far and
// `challenger` a later start that agrees with it on `matched` bytes; the suffix is periodic
// with `period` over the bytes compared so far.
MaximalSuffix FindMaximalSuffix(const std::uint8_t* pattern, std::uint32_t m, ByteOrder order) {
  std::uint32_t suffix = 0;
  std::uint32_t challenger = 1;
  std::uint32_t matched = 0;
  std::uint32_t period = 1;
  while (challenger + matched < m) {
    const std::uint8_t challengerByte = pattern[challenger + matched];
    const std::uint8_t suffixByte = pattern[suffix + matched];
    if (Precedes(order, challengerByte, suffixByte)) {
      // The challenger and every start inside it are smaller: the suffix's period now covers
      // everything up to the byte just compared.
      challenger += matched + 1;
      matched = 0;
      period = challenger - suffix;
    } else if (challengerByte == suffixByte) {
      if (matched + 1 == period) {
        challenger += period;
        matched = 0;
      } else {
        ++matched;
      }
    } else {
      // The challenger is greater: it becomes the suffix, and its period starts afresh.
      suffix = challenger;
      challenger = suffix + 1;
      matched = 0;
      period = 1;
    }
  }
  return {suffix, period};
}

bool PrefixRepeatsAt(const std::uint8_t* pattern, std::uint32_t length, std::uint32_t period) {
  for (std::uint32_t i = 0; i < length; ++i)
    if (pattern[i] != pattern[i + period]) return false;
  return true;
}

}  // namespace

std::int32_t TwoWaySearch(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                          const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0) return 0;
  if (m > n) return -1;
  const MaximalSuffix ascending = FindMaximalSuffix(pattern, m, ByteOrder::kAscending);
  const MaximalSuffix descending = FindMaximalSuffix(pattern, m, ByteOrder::kDescending);
  // The later of the two starts is a critical position (the factorisation theorem).
  const MaximalSuffix cut = ascending.start >= descending.start ? ascending : descending;
  const std::uint32_t left = cut.start;  // |u|; u = pattern[0 .. left-1], v the rest
  const std::uint32_t lastWindow = n - m;
  // cut.period is v's period, at most m - left, so the compare stays inside the pattern.
  if (PrefixRepeatsAt(pattern, left, cut.period)) {
    const std::uint32_t period = cut.period;
    std::uint32_t remembered = 0;  // pattern bytes known to match at the window's start
    std::uint32_t window = 0;
    while (window <= lastWindow) {
      const std::uint8_t* const bytes = text + window;
      std::uint32_t right = left > remembered ? left : remembered;
      while (right < m && pattern[right] == bytes[right]) ++right;
      if (right < m) {
        window += right - left + 1;
        remembered = 0;
        continue;
      }
      std::uint32_t leftEnd = left;  // u is matched from leftEnd up
      while (leftEnd > remembered && pattern[leftEnd - 1] == bytes[leftEnd - 1]) --leftEnd;
      if (leftEnd <= remembered) return static_cast<std::int32_t>(window);
      window += period;
      remembered = m - period;
    }
    return -1;
  }
  // Non-periodic: the pattern's period exceeds both parts, so no occurrence starts within the
  // longer part's length of a window whose v matched but whose u did not.
  const std::uint32_t leftMove = (left > m - left ? left : m - left) + 1;
  std::uint32_t window = 0;
  while (window <= lastWindow) {
    const std::uint8_t* const bytes = text + window;
    std::uint32_t right = left;
    while (right < m && pattern[right] == bytes[right]) ++right;
    if (right < m) {
      window += right - left + 1;
      continue;
    }
    std::uint32_t leftEnd = left;
    while (leftEnd > 0 && pattern[leftEnd - 1] == bytes[leftEnd - 1]) --leftEnd;
    if (leftEnd == 0) return static_cast<std::int32_t>(window);
    window += leftMove;
  }
  return -1;
}
