#include "reference/reference_search.h"

std::int32_t ReferenceSearch(const std::uint8_t* text, std::uint64_t n, const std::uint8_t* pattern,
                             std::uint64_t m, std::uint64_t from) {
  for (std::uint64_t window = from; window <= n && n - window >= m; ++window) {
    std::uint64_t j = 0;
    while (j < m && text[window + j] == pattern[j]) ++j;
    if (j == m) return static_cast<std::int32_t>(window);
  }
  return -1;
}
