// simd_pair_avx2: the vector pair filter of simd_pair.cpp on 32-byte blocks (AVX2), its own row
// so that its figures never mix with the 16-byte filter's.
//
// Algorithm: simd_pair.cpp's, with 32 windows a block: the same pair of pattern bytes
// (ChooseRarePair), the same two loads, compares and AND per block, the same candidate compare
// (WindowMatches), the same overlapping last block and window-by-window short text, and for
// m == 1 a byte scan of 32 bytes a compare. m == 0 answers 0, m > n answers -1.
// Invariant: every window before the one at `block` has been tested and holds no occurrence.
//
// Runs only where CpuHasAvx2() (platform/cpu_features.h) is true: on x86-64 builds, on a
// processor and system with AVX2. Its row says so; nothing calls it elsewhere (the 32-bit builds
// compile it too and never call it). Every function here that touches a 32-byte vector is
// compiled for AVX2 by its own attribute, and nothing else in the program is.
//
// Shortest pattern: 1 (m == 0 answers 0). Worst case O(nm), as simd_pair's (abab...abb in
// abab...ab).
//
// REQUIRES: text holds n bytes, pattern m bytes; n < 2^31; CpuHasAvx2().
// READS: text[0 .. n-1] and pattern[0 .. m-1] only; every load lies wholly inside one of them
// (the last block starts at window n-m-31, so the furthest load ends at
// text[(n-m-31) + second + 31] <= text[n-1]).
#include <bit>

#include "peers/pair_filter.h"
#include "peers/peers.h"
#include "platform/vector_scan.h"

namespace {

// The offset of the first `sought` in text[0 .. n-1], or -1.
[[gnu::target("avx2")]] std::int32_t FindByte32(const std::uint8_t* text, std::uint32_t n,
                                                std::uint8_t sought) {
  const Bytes32 soughtLanes = Broadcast32(sought);
  std::uint32_t block = 0;  // text[0 .. block-1] holds no `sought`
  for (; n - block >= kBytes32Width; block += kBytes32Width) {
    const std::uint32_t hits = TopBits32(Equal32(Load32(text + block), soughtLanes));
    if (hits != 0) {
      return static_cast<std::int32_t>(block + static_cast<std::uint32_t>(std::countr_zero(hits)));
    }
  }
  if (block == n) return -1;
  if (n >= kBytes32Width) {
    // The text's last 32 bytes; those before `block` hold no `sought`.
    const std::uint32_t last = n - kBytes32Width;
    const std::uint32_t hits = TopBits32(Equal32(Load32(text + last), soughtLanes));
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
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint32_t CandidatesAt(
    const std::uint8_t* block, PatternPair pair, Bytes32 firstLanes, Bytes32 secondLanes) {
  return TopBits32(And32(Equal32(Load32(block + pair.first), firstLanes),
                         Equal32(Load32(block + pair.second), secondLanes)));
}

}  // namespace

[[gnu::target("avx2")]] std::int32_t SimdPairAvx2Search(std::int32_t, const std::uint8_t* text,
                                                        std::uint32_t n,
                                                        const std::uint8_t* pattern,
                                                        std::uint32_t m) {
  if (m == 0) return 0;
  if (m > n) return -1;
  if (m == 1) return FindByte32(text, n, pattern[0]);
  const PatternPair pair = ChooseRarePair(pattern, m);
  const Bytes32 firstLanes = Broadcast32(pattern[pair.first]);
  const Bytes32 secondLanes = Broadcast32(pattern[pair.second]);
  const std::uint32_t windows = n - m + 1;  // windows start at 0 .. n-m
  if (windows < kBytes32Width) {
    for (std::uint32_t window = 0; window < windows; ++window) {
      if (text[window + pair.first] == pattern[pair.first] &&
          text[window + pair.second] == pattern[pair.second] &&
          WindowMatches(text + window, pattern, m)) {
        return static_cast<std::int32_t>(window);
      }
    }
    return -1;
  }
  const std::uint8_t* const lastBlock = text + (windows - kBytes32Width);  // its last window is n-m
  const std::uint8_t* block = text;  // the first window not yet tested
  for (; block <= lastBlock; block += kBytes32Width) {
    const std::uint32_t candidates = CandidatesAt(block, pair, firstLanes, secondLanes);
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
  if (tested == kBytes32Width) return -1;
  return FirstMatchAmong(CandidatesAt(lastBlock, pair, firstLanes, secondLanes) & (~0u << tested),
                         static_cast<std::uint32_t>(lastBlock - text), text, pattern, m);
}
