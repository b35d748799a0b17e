// The folded skip step: how every loop that walks a chain of table moves makes one move. Used by
// the last-byte loops of BMBinS and BMB2, the filter loops of BMDor and BMFen, and bmcompare's
// two skip chains, so the shape below and its measurement live here and nowhere else.
//
// A window is held as the address of the byte that picks its move, `at`, plus a move not yet
// made. The step reads the next window's byte as at[move], from the old address, and advances
// `at` beside that load. The loop-carried chain from one window to the next is then two loads,
// the byte (base + index, 4 cycles on Zen 3) and its table entry (scaled index, 5), and no add:
// 9 cycles a window on x86-64 and 32-bit x86 alike. Written as `at += move; byte = *at`, or left
// to the compiler, which sees that both uses compute at + move and shares one sum, the add is
// back on the chain: 10 cycles, and more where the sum is formed from an offset.
//
// Re-measure after changing this step or any loop that uses it (pinned, several runs; each
// chain's ticks / windows is its cost per window, and a routine's not_found ticks sit just above
// its class's chain):
//   taskset -c 4,5 build/release/bench/bmcompare --benchmark_filter='not_found'
#pragma once

#include <cstdint>

#include "platform/compiler_barrier.h"

// Returns the byte at at[move], widened to `Byte`, the type the caller keeps it in (a byte that
// is next used as a table index is widened by the load itself), and advances `at` by `move`.
// `Move` is the type the caller holds the move in, so the load indexes by that value as it is.
// REQUIRES: at + move lies inside the object `at` points into.
template <typename Byte = std::uint8_t, typename Move>
[[gnu::always_inline]] inline Byte FoldedSkipStep(const std::uint8_t*& at, Move move) {
  const Byte byte = at[move];
  // `advance` is `move` hidden from the compiler, which then cannot prove the two equal and
  // share one at + move between the load and the advance.
  std::uintptr_t advance = move;
  HideFromOptimizer(advance);
  at += advance;
  return byte;
}
