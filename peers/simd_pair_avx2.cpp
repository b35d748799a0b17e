// simd_pair_avx2: the vector pair filter (pair_filter_search.h, its algorithm, contract and
// bounds) on 32-byte blocks (AVX2), its own row so that its figures never mix with the 16-byte
// filter's.
//
// Runs only where CpuHasAvx2() (platform/cpu_features.h) is true: on x86-64 builds, on a
// processor and system with AVX2. Its row says so; nothing calls it elsewhere (the 32-bit builds
// compile it too and never call it). This file alone is compiled with -mavx2
// (peers/CMakeLists.txt), so that the loop written once for both widths is compiled for AVX2 here;
// it therefore defines no function but SimdPairAvx2Search that the linker could see: the loop has
// internal linkage, and a test (peers.avx2_file_defines_one_function) fails on any other symbol
// this file defines.
//
// Shortest pattern: 1 (m == 0 answers 0). Worst case O(nm) (abab...abb in abab...ab).
//
// REQUIRES: text holds n bytes, pattern m bytes; n < 2^31; CpuHasAvx2().
// READS: text[0 .. n-1] and pattern[0 .. m-1] only; every load lies wholly inside one of them
// (the last block starts at window n-m-31, so the furthest load ends at
// text[(n-m-31) + second + 31] <= text[n-1]).
#include "peers/pair_filter_search.h"
#include "peers/peers.h"

std::int32_t SimdPairAvx2Search(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                                const std::uint8_t* pattern, std::uint32_t m) {
  return PairFilterSearch<Lanes32>(text, n, pattern, m);
}
