// Groups: four consecutive bytes compared as one 32-bit word.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

inline constexpr std::uint32_t kGroupSize = 4;

// The Group at `at`, at any alignment. memcpy keeps the unaligned load defined behaviour, and
// compilers turn it into a single 32-bit load.
[[gnu::always_inline]] inline std::uint32_t LoadGroup(const std::uint8_t* at) {
  std::uint32_t group;
  std::memcpy(&group, at, kGroupSize);
  return group;
}

namespace group_detail {

template <typename Step, std::uint32_t... kCopy>
[[gnu::always_inline]] inline bool RunCopies(Step& step,
                                             std::integer_sequence<std::uint32_t, kCopy...>) {
  return (step(std::integral_constant<std::uint32_t, kCopy>{}) || ...);
}

}  // namespace group_detail

// An unrolled loop body written once: calls step(copy) for copy = 0, 1, ... kCopies-1 (each an
// std::integral_constant, so a copy may differ at compile time), one after another, and stops at
// the first call that returns true; returns whether one did. Every call is its own instantiation,
// called once, so each is inlined where it stands, with its own exit test, as the copies would be
// if written out by hand: the loop around it runs kCopies bodies per pass and one branch back.
template <std::uint32_t kCopies, typename Step>
[[gnu::always_inline]] inline bool RunUnrolled(Step step) {
  return group_detail::RunCopies(step, std::make_integer_sequence<std::uint32_t, kCopies>{});
}
