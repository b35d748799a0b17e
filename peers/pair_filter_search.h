// The pair filter's search, written once for both vector widths: simd_pair.cpp runs it on 16-byte
// blocks (Lanes16, SSE2) and simd_pair_avx2.cpp on 32-byte blocks (Lanes32, AVX2), W windows a
// block below.
//
// Algorithm: the generic vector filter of W. Mula, "SIMD-friendly algorithms for substring
// searching" (2016), which tests the pattern's first and last byte, here with the two bytes
// chosen by rarity instead. Pick two pattern offsets first < second (ChooseRarePair,
// pair_filter.h: the pattern's rarest bytes by a fixed table of how common each byte is in
// typical text). For a block of W consecutive windows starting at `block`, load
// text[block+first .. +W-1] and text[block+second .. +W-1], compare each lane with its pattern
// byte copied into every lane, AND the two results: lane i is set exactly when window block+i
// holds both bytes. Each set lane, lowest first, is a candidate, verified by comparing its whole
// window with the pattern (WindowMatches); the first that matches is the answer, since blocks go
// from the text's start and lanes from the block's.
// Invariant: every window before the one at `block` has been tested and holds no occurrence.
// Tail: when fewer than W windows remain, the last W windows of the text form one block that
// overlaps the one before it, with the lanes already tested cleared; a text of fewer than W
// windows is tested window by window with the same two bytes first.
// m == 1: a byte scan, W bytes a compare, for the first lane equal to the byte.
// m == 0 answers 0 and m > n answers -1, as the textbook peers do, reading nothing.
//
// Shortest pattern: 1 (m == 0 answers 0, as above). Worst case O(nm): when most windows hold both
// bytes and differ from the pattern only near its end, each is compared in full. In the text
// abab...ab, the pattern abab...abb has the pair 'a' at 0, 'b' at 1; every second window holds
// both and differs only in its last byte, about m/2 compared bytes a window on average. Typical
// case: one pass of two loads and three vector operations per W windows, plus the candidates.
//
// REQUIRES: text holds n bytes, pattern m bytes; n < 2^31.
// READS: text[0 .. n-1] and pattern[0 .. m-1] only; every vector load lies wholly inside one of
// them (the last block starts at window n-m-(W-1), so the furthest load ends at
// text[(n-m-(W-1)) + second + W-1] <= text[n-1], as second <= m-1), and none reads a byte around
// them.
//
// Everything here has internal linkage (the unnamed namespace): simd_pair_avx2.cpp is compiled
// with -mavx2, and no function compiled there may be one the linker could keep for another file.
#pragma once

#include <bit>
#include <cstdint>

#include "peers/pair_filter.h"
#include "platform/vector_scan.h"

namespace {

// The offset of the first `sought` in text[0 .. n-1], or -1.
template <typename Lanes>
std::int32_t FindByte(const std::uint8_t* text, std::uint32_t n, std::uint8_t sought) {
  constexpr std::uint32_t kWidth = Lanes::kWidth;
  const typename Lanes::Bytes soughtLanes = Lanes::Broadcast(sought);
  std::uint32_t block = 0;  // text[0 .. block-1] holds no `sought`
  for (; n - block >= kWidth; block += kWidth) {
    const std::uint32_t hits = Lanes::TopBits(Lanes::Equal(Lanes::Load(text + block), soughtLanes));
    if (hits != 0)
      return static_cast<std::int32_t>(block + static_cast<std::uint32_t>(std::countr_zero(hits)));
  }
  if (block == n) return -1;
  if (n >= kWidth) {
    // The text's last W bytes, of which the first ones were tested already and hold no
    // `sought`, so the lowest hit is a new one.
    const std::uint32_t last = n - kWidth;
    const std::uint32_t hits = Lanes::TopBits(Lanes::Equal(Lanes::Load(text + last), soughtLanes));
    return hits != 0 ? static_cast<std::int32_t>(last +
                                                 static_cast<std::uint32_t>(std::countr_zero(hits)))
                     : -1;
  }
  for (; block < n; ++block) {
    if (text[block] == sought) return static_cast<std::int32_t>(block);
  }
  return -1;
}

// Lane i set when window block+i holds both bytes of the pair.
template <typename Lanes>
[[gnu::always_inline]] inline std::uint32_t CandidatesAt(const std::uint8_t* block,
                                                         PatternPair pair,
                                                         typename Lanes::Bytes firstLanes,
                                                         typename Lanes::Bytes secondLanes) {
  return Lanes::TopBits(Lanes::And(Lanes::Equal(Lanes::Load(block + pair.first), firstLanes),
                                   Lanes::Equal(Lanes::Load(block + pair.second), secondLanes)));
}

// The first window of text[0 .. n-1] that equals pattern[0 .. m-1], or -1 (m == 0 answers 0).
template <typename Lanes>
std::int32_t PairFilterSearch(const std::uint8_t* text, std::uint32_t n,
                              const std::uint8_t* pattern, std::uint32_t m) {
  constexpr std::uint32_t kWidth = Lanes::kWidth;
  if (m == 0) return 0;
  if (m > n) return -1;
  if (m == 1) return FindByte<Lanes>(text, n, pattern[0]);
  const PatternPair pair = ChooseRarePair(pattern, m);
  const typename Lanes::Bytes firstLanes = Lanes::Broadcast(pattern[pair.first]);
  const typename Lanes::Bytes secondLanes = Lanes::Broadcast(pattern[pair.second]);
  const std::uint32_t windows = n - m + 1;  // windows start at 0 .. n-m
  if (windows < kWidth) {
    for (std::uint32_t window = 0; window < windows; ++window) {
      if (text[window + pair.first] == pattern[pair.first] &&
          text[window + pair.second] == pattern[pair.second] &&
          WindowMatches(text + window, pattern, m)) {
        return static_cast<std::int32_t>(window);
      }
    }
    return -1;
  }
  const std::uint8_t* const lastBlock = text + (windows - kWidth);  // its last window is n-m
  const std::uint8_t* block = text;  // the first window not yet tested
  for (; block <= lastBlock; block += kWidth) {
    const std::uint32_t candidates = CandidatesAt<Lanes>(block, pair, firstLanes, secondLanes);
    // Marked likely so that GCC lays out and allocates for the block loop first: without it
    // the 32-bit builds passed one of the block's two loads through the stack.
    if (candidates == 0) [[likely]]
      continue;
    const std::int32_t found =
        FirstMatchAmong(candidates, static_cast<std::uint32_t>(block - text), text, pattern, m);
    if (found >= 0) return found;
  }
  // The windows from lastBlock up to block-1 were tested in the block before; the last block's
  // other lanes are new.
  const auto tested = static_cast<std::uint32_t>(block - lastBlock);
  if (tested == kWidth) return -1;
  return FirstMatchAmong(
      CandidatesAt<Lanes>(lastBlock, pair, firstLanes, secondLanes) & (~0u << tested),
      static_cast<std::uint32_t>(lastBlock - text), text, pattern, m);
}

}  // namespace
