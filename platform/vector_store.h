// Aligned 16-byte vector stores, for filling tables four 32-bit entries at a time.
//
// SSE2 is part of every x86-64 processor; a 32-bit build must enable it (-msse2), since the
// store is an SSE2 instruction. The helper is inline so the broadcast of `value` is hoisted
// out of a fill loop and each call becomes a single aligned store (movaps or movdqa).
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#if !defined(__SSE2__)
#error "bmbench fills its tables with SSE2 stores; build this file with -msse2."
#endif

#include <emmintrin.h>

// Writes `value` into the four 32-bit entries at alignedDestination with one aligned store.
// REQUIRES: alignedDestination is a multiple of 16; otherwise the store faults.
inline __attribute__((always_inline)) void StoreFourLanes16(std::uint32_t* alignedDestination,
                                                            std::uint32_t value) {
  _mm_store_si128(reinterpret_cast<__m128i*>(alignedDestination),
                  _mm_set1_epi32(static_cast<int>(value)));
}

#else
#error "bmbench fills its tables with x86 SSE2 stores; this processor has none."
#endif
