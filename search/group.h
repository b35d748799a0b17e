// Groups: four consecutive bytes compared as one 32-bit word.
#pragma once

#include <cstdint>
#include <cstring>

inline constexpr std::uint32_t kGroupSize = 4;

// The Group at `at`, at any alignment. memcpy keeps the unaligned load defined behaviour, and
// compilers turn it into a single 32-bit load.
[[gnu::always_inline]] inline std::uint32_t LoadGroup(const std::uint8_t* at) {
  std::uint32_t group;
  std::memcpy(&group, at, kGroupSize);
  return group;
}
