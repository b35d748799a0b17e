#include "reference/random_inputs.h"

#include <algorithm>

RandomInputs::RandomInputs(std::uint32_t seed) : state_(seed) {}

// A 32-bit linear congruential step: the same sequence on every platform and library, so a
// failing round can be replayed anywhere.
std::uint32_t RandomInputs::Below(std::uint32_t bound) {
  state_ = state_ * 1664525u + 1013904223u;
  return static_cast<std::uint32_t>((std::uint64_t{state_ >> 8} * bound) >> 24);
}

RandomInput RandomInputs::Next(const RandomInputShape& shape) {
  const std::uint32_t alphabet = 2 + round_++ % shape.alphabets;
  auto letter = [&] { return static_cast<std::uint8_t>('a' + Below(alphabet)); };
  RandomInput input;
  const std::uint32_t n = Below(shape.longestText);
  const std::uint32_t m = shape.shortestPattern + Below(shape.patternSpread);
  input.text.resize(n);
  for (std::uint8_t& byte : input.text) byte = letter();
  input.pattern.resize(m);
  if (n >= m && Below(3) != 0) {
    std::copy_n(input.text.data() + Below(n - m + 1), m, input.pattern.data());
    if (m > 0 && Below(2) == 0) input.pattern[Below(m)] = letter();
  } else {
    for (std::uint8_t& byte : input.pattern) byte = letter();
  }
  input.start = static_cast<std::int32_t>(Below(n + 2));
  return input;
}
