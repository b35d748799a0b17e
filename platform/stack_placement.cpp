#include "platform/stack_placement.h"

// Not inlined, so that `anchor` has the same place in this function's frame in every start, and
// the frame's own position is all that the padding corrects. The padding is alloca's block:
// `distance` moves the stack pointer down to the chosen place, rounded up to the stack's
// 16-byte alignment by the same amount every time (the anchor's address modulo 16 is fixed by
// the frame layout), so the place modulo 4 KiB is the same in every start. AddressSanitizer
// would move `anchor` into a frame of its own and round the block to 32 bytes with guard zones
// around it, so the place would depend on the distance; left uninstrumented, the function
// places the stack under the sanitizers as it does in the program.
[[gnu::noinline, gnu::no_sanitize_address]] void RunWithStackAt(std::uint32_t offset,
                                                                void (*body)(void* context),
                                                                void* context) {
  char anchor = 0;
  const auto here = reinterpret_cast<std::uintptr_t>(&anchor);
  const auto distance = static_cast<std::size_t>((here - offset) % kStackPlacementPeriod);
  char* padding = static_cast<char*>(__builtin_alloca(distance + 1));
  // The block must stay allocated through the call: the compiler is told it is used.
  asm volatile("" : : "r"(padding), "r"(&anchor) : "memory");
  body(context);
}
