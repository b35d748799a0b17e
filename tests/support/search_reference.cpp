// The parts of the search test support that need no test framework, so the fuzzer and its
// seed generator share them with the GoogleTest suites.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "reference/reference_search.h"
#include "tests/support/search_support.h"

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

const std::uint8_t* Text(const char* text) { return reinterpret_cast<const std::uint8_t*>(text); }

std::int32_t NaiveSearch(std::span<const std::uint8_t> text, std::span<const std::uint8_t> pattern,
                         std::int32_t start) {
  return ReferenceSearch(text.data(), text.size(), pattern.data(), pattern.size(),
                         static_cast<std::uint64_t>(std::max<std::int32_t>(start, 0)));
}

std::string Printable(std::span<const std::uint8_t> bytes, std::size_t limit) {
  std::string shown;
  for (std::uint8_t byte : bytes.first(std::min(bytes.size(), limit))) {
    if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
      shown += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  if (bytes.size() > limit) shown += "...";
  return shown;
}
