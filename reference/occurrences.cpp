#include "reference/occurrences.h"

#include "reference/reference_search.h"

Occurrences ReferenceOccurrences(const std::uint8_t* text, std::uint32_t n,
                                 const std::uint8_t* pattern, std::uint32_t m) {
  return EveryOccurrence(
      [pattern, m](const std::uint8_t* rest, std::uint32_t restLength) {
        return ReferenceSearch(rest, restLength, pattern, m);
      },
      text, n, m);
}
