// simd_pair: the vector pair filter (pair_filter_search.h, its algorithm, contract and bounds) on
// 16-byte blocks (SSE2), every target.
//
// Shortest pattern: 1 (m == 0 answers 0). Worst case O(nm) (abab...abb in abab...ab).
//
// REQUIRES: text holds n bytes, pattern m bytes; n < 2^31.
// READS: text[0 .. n-1] and pattern[0 .. m-1] only; every vector load lies wholly inside one of
// them (the last block starts at window n-m-15, so the furthest load ends at
// text[(n-m-15) + second + 15] <= text[n-1], as second <= m-1), and none reads a byte around
// them.
#include "peers/pair_filter_search.h"
#include "peers/peers.h"

std::int32_t SimdPairSearch(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                            const std::uint8_t* pattern, std::uint32_t m) {
  return PairFilterSearch<Lanes16>(text, n, pattern, m);
}
