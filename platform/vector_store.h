// Aligned 16-byte vector stores, for filling tables four 32-bit entries at a time.
//
// SSE2 is part of every x86-64 processor; a 32-bit build must enable it (-msse2 or a -march
// that has it), since the store is an SSE2 instruction. The broadcast is an intrinsic, so the
// compiler computes it once outside a fill loop; the store itself is written out as MOVDQA,
// because some GCC builds for Windows targets (Debian's MinGW-w64, for one) turn every aligned
// vector move into an unaligned one, and the fill is meant to use the aligned store. MOVDQA
// faults on a misaligned address, so a caller that gets the alignment wrong finds out at once.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#if !defined(__SSE2__)
#error "bmbench fills its tables with SSE2 stores; build this file with -msse2."
#endif

#include <emmintrin.h>

// Writes `value` into the four 32-bit entries at alignedDestination with one aligned store.
// REQUIRES: alignedDestination is a multiple of 16; otherwise the store faults.
[[gnu::always_inline]] inline void StoreFourLanes16(std::uint32_t* alignedDestination,
                                                    std::uint32_t value) {
  const __m128i lanes = _mm_set1_epi32(static_cast<int>(value));
  // The memory operand tells the compiler exactly which 16 bytes the store writes.
  asm("{movdqa %1, %0|movdqa %0, %1}"
      : "=m"(*reinterpret_cast<__m128i*>(alignedDestination))
      : "x"(lanes));
}

#else
#error "bmbench fills its tables with x86 SSE2 stores; this processor has none."
#endif
