// The aligned fill of a 256-entry table of 32-bit entries, four entries to a 16-byte store: the
// one fill of every shift table (search/shift_table.h).
//
// SSE2 is part of every x86-64 processor; a 32-bit build must enable it (-msse2 or a -march
// that has it), since the store is an SSE2 instruction. The fill is written out in assembly,
// MOVDQA included, because some GCC builds for Windows targets (Debian's MinGW-w64, for one) turn
// every aligned vector move into an unaligned one, and the fill is meant to use the aligned
// store. MOVDQA faults on a misaligned address, so a caller that gets the alignment wrong finds
// out at once.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#if !defined(__SSE2__)
#error "bmbench fills its tables with SSE2 stores; build this file with -msse2."
#endif

// How FillTable256 lays out its 64 stores: all in a row, or sixteen to a pass of a four-pass
// loop (a quarter of the code; one add and branch per sixteen stores).
enum class FillShape { kInARow, kSixteenToAPass };

// Writes `value` into all 256 entries of the table with 64 aligned 16-byte stores (MOVDQA).
// REQUIRES: the table is 16-byte aligned; otherwise the first store faults.
// The whole fill is one assembly statement that names its vector register: the calling
// function then holds no vector value of its own. A 32-bit Windows function that does (an
// __m128i, even one that never leaves a register) must realign its stack, because Windows keeps
// only 4 bytes of alignment, and realigning takes the frame pointer register away from it; in a
// search routine with seven registers that register decides which loop values stay in memory.
template <FillShape kShape = FillShape::kInARow>
[[gnu::always_inline]] inline void FillTable256(std::uint32_t (&alignedTable)[256],
                                                std::uint32_t value) {
  if constexpr (kShape == FillShape::kInARow) {
    // The output operand covers exactly the table's 1,024 bytes; %1 is their address.
    asm("{movd %2, %%xmm0|movd xmm0, %2}\n\t"
        "{pshufd $0, %%xmm0, %%xmm0|pshufd xmm0, xmm0, 0}\n\t"
        ".irp offset, "
        "0,16,32,48,64,80,96,112,128,144,160,176,192,208,224,240,256,272,288,304,320,336,352,368,"
        "384,400,416,432,448,464,480,496,512,528,544,560,576,592,608,624,640,656,672,688,704,720,"
        "736,752,768,784,800,816,832,848,864,880,896,912,928,944,960,976,992,1008\n\t"
        "{movdqa %%xmm0, \\offset(%1)|movdqa [%1 + \\offset], xmm0}\n\t"
        ".endr"
        : "=m"(alignedTable)
        : "r"(alignedTable), "r"(value)
        : "xmm0");
  } else {
    // The pass's first byte counted from the table's end: -1024, -768, -512, -256, then 0 ends
    // the loop.
    std::intptr_t fromEnd;
    asm("{movd %[value], %%xmm0|movd xmm0, %[value]}\n\t"
        "{pshufd $0, %%xmm0, %%xmm0|pshufd xmm0, xmm0, 0}\n\t"
        "{mov $-1024, %[fromEnd]|mov %[fromEnd], -1024}\n"
        "1:\n\t"
        ".irp offset, 0,16,32,48,64,80,96,112,128,144,160,176,192,208,224,240\n\t"
        "{movdqa %%xmm0, 1024+\\offset(%[table],%[fromEnd])|"
        "movdqa [%[table] + %[fromEnd] + 1024 + \\offset], xmm0}\n\t"
        ".endr\n\t"
        "{add $256, %[fromEnd]|add %[fromEnd], 256}\n\t"
        "jnz 1b"
        : "=m"(alignedTable), [fromEnd] "=&r"(fromEnd)
        : [table] "r"(alignedTable), [value] "r"(value)
        : "xmm0", "cc");
  }
}

#else
#error "bmbench fills its tables with x86 SSE2 stores; this processor has none."
#endif
