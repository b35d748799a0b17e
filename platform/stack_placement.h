// Where the stack stands modulo 4 KiB, made the same in every start.
//
// The operating system starts each process's stack at a different place, and on x86 processors
// a load whose address matches an earlier store's in its low 12 bits waits for that store
// ("4K aliasing") even when the two do not overlap. A search that builds its table in its own
// stack frame and then reads the text (a static array, at the same place modulo 4 KiB in every
// start) is therefore faster in some starts than in others, by as much as the table's stores
// collide with the first text reads. Running the measurement with the stack at a fixed offset
// makes that placement part of the build rather than of the start.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kStackPlacementPeriod = 4096;

// Calls body(context) with the caller's stack moved down so that the stack pointer at the call
// stands at the same place modulo kStackPlacementPeriod in every start: `offset` selects which
// place (0 <= offset < kStackPlacementPeriod; a different offset, a different place, in steps
// of 16 bytes). Costs at most 4 KiB of stack.
void RunWithStackAt(std::uint32_t offset, void (*body)(void* context), void* context);
