// Readable memory with an unreadable page on each side: the tests' proof of which bytes a
// routine reads, and bmcompare's proof of a loaded searcher.
//
// A region is a run of read-write pages between two pages that cannot be touched at all, so a
// byte placed at `first` has nothing readable before it and a byte placed at
// `first + size - 1` has nothing readable after it. Any access outside [first, first + size)
// that reaches a guard page faults at once; a region made read-only faults on a write too.
#pragma once

#include <cstdint>

struct GuardedRegion {
  std::uint8_t* first;  // first readable byte, right after the lower guard page
  std::uint32_t size;   // readable bytes, a whole number of pages; the upper guard follows
  std::uint32_t guard;  // bytes of each guard: one page
};

// At least `minimumSize` readable bytes. Aborts if the memory cannot be had.
GuardedRegion AllocateGuardedRegion(std::uint32_t minimumSize);

void ReleaseGuardedRegion(GuardedRegion region);

// Makes the region's bytes read-only (a write faults) or read-write again.
void SetGuardedRegionReadOnly(GuardedRegion region, bool readOnly);

// Copies `size` bytes into the region right after its lower guard page or right before its
// upper one, and returns where they now begin. REQUIRES: size <= region.size, region writable.
std::uint8_t* PlaceAgainstGuard(GuardedRegion region, const std::uint8_t* bytes, std::uint32_t size,
                                bool againstUpper);
