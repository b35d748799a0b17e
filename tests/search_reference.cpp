// The parts of the search test support that need no test framework, so the fuzzer and its
// seed generator share them with the GoogleTest suites.
#include <algorithm>
#include <cstddef>

#include "tests/search_harness.h"

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

const std::uint8_t* Text(const char* text) { return reinterpret_cast<const std::uint8_t*>(text); }

std::int32_t NaiveSearch(std::span<const std::uint8_t> text, std::span<const std::uint8_t> pattern,
                         std::int32_t start) {
  const std::int64_t n = static_cast<std::int64_t>(text.size());
  const std::int64_t m = static_cast<std::int64_t>(pattern.size());
  for (std::int64_t window = std::max<std::int64_t>(start, 0); window + m <= n; ++window) {
    if (std::equal(pattern.begin(), pattern.end(),
                   text.begin() + static_cast<std::ptrdiff_t>(window))) {
      return static_cast<std::int32_t>(window);
    }
  }
  return -1;
}
