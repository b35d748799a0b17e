// Test support: readable memory with an unreadable page on each side.
//
// A region is a run of read-write pages between two pages that cannot be touched at all, so a
// byte placed at `first` has nothing readable before it and a byte placed at
// `first + size - 1` has nothing readable after it. Any access outside [first, first + size)
// that reaches a guard page faults at once. Tests use it to prove which bytes a routine reads.
#pragma once

#include <cstdint>

struct GuardedRegion {
  std::uint8_t* first;  // first readable byte, right after the lower guard page
  std::uint32_t size;   // readable bytes, a whole number of pages; the upper guard follows
};

// At least `minimumSize` readable bytes. Aborts if the memory cannot be had.
GuardedRegion AllocateGuardedRegion(std::uint32_t minimumSize);

void ReleaseGuardedRegion(GuardedRegion region);
