#include "bench/candidates/std_library.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// `found` is where a search of text[0 .. n-1] stopped; the text's end means no occurrence.
std::int32_t OffsetOrNone(const std::uint8_t* text, std::uint32_t n, const std::uint8_t* found) {
  return found == text + n ? -1 : static_cast<std::int32_t>(found - text);
}

}  // namespace

std::int32_t StdHorspoolPerCall(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                                const std::uint8_t* pattern, std::uint32_t m) {
  const HorspoolSearcher searcher(pattern, pattern + m);
  return OffsetOrNone(text, n, searcher(text, text + n).first);
}

std::int32_t StdBoyerMoorePerCall(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                                  const std::uint8_t* pattern, std::uint32_t m) {
  const BoyerMooreSearcher searcher(pattern, pattern + m);
  return OffsetOrNone(text, n, searcher(text, text + n).first);
}

std::int32_t SearchPrebuilt(const HorspoolSearcher& searcher, const std::uint8_t* text,
                            std::uint32_t n) {
  return OffsetOrNone(text, n, searcher(text, text + n).first);
}

std::int32_t SearchPrebuilt(const BoyerMooreSearcher& searcher, const std::uint8_t* text,
                            std::uint32_t n) {
  return OffsetOrNone(text, n, searcher(text, text + n).first);
}

std::int32_t StdSearch(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                       const std::uint8_t* pattern, std::uint32_t m) {
  return OffsetOrNone(text, n, std::search(text, text + n, pattern, pattern + m));
}

std::int32_t StringViewFind(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                            const std::uint8_t* pattern, std::uint32_t m) {
  const std::string_view haystack(reinterpret_cast<const char*>(text), n);
  const std::size_t found =
      haystack.find(std::string_view(reinterpret_cast<const char*>(pattern), m));
  return found == std::string_view::npos ? -1 : static_cast<std::int32_t>(found);
}
