/*
 * Copies bytes flush against one end of a guarded region, so that a step past that end faults.
 */
#include "platform/guarded_memory.h"

#include <cstdlib>
#include <cstring>

std::uint8_t* PlaceAgainstGuard(GuardedRegion region, const std::uint8_t* bytes, std::uint32_t size,
                                bool againstUpper) {
  if (size > region.size) std::abort();
  // With 4096 readable bytes, 10 bytes placed against the upper guard start at offset 4086.
  std::uint8_t* const at = againstUpper ? region.first + region.size - size : region.first;
  if (size != 0) std::memcpy(at, bytes, size);
  return at;
}
