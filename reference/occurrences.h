// Every occurrence of a pattern, overlapping ones included, found by a search for the first
// occurrence alone: search the text, and after each occurrence at p search again from p + 1,
// until no occurrence is left. That is how bmcompare's every-occurrence set drives every
// candidate, through the one call every candidate has (text, n), so a candidate is never asked
// for more than its first occurrence and the loop around it is the same for all of them.
//
// The answer is the count together with a checksum of the offsets, so that a search that
// skips an occurrence after a match, stops after the first or reports one at the wrong offset
// gives another answer even where the count happens to agree.
#pragma once

#include <cstdint>

struct Occurrences {
  std::uint32_t count = 0;
  // The sum of the squares of the offsets, modulo 2^64: one add per occurrence in the timed
  // loop, and an occurrence moved elsewhere changes it whatever the others do.
  std::uint64_t checksum = 0;

  void Add(std::uint64_t offset) {
    ++count;
    checksum += offset * offset;
  }
  bool operator==(const Occurrences&) const = default;
};

// Every occurrence in text[0 .. n-1] of the pattern of m bytes that `firstIn(text, n)` searches
// for: its first occurrence in those n bytes, or a negative answer for none. Each search starts
// one byte after the last occurrence, on the rest of the text, whose end stays where it was (a
// pattern staged behind the text stays behind it); a rest shorter than the pattern is not
// searched. An answer past the rest's last window is wrong: it is counted, as no correct search
// gives it, and ends the search, so that a wrong searcher cannot run past the text.
// REQUIRES: m >= 1.
template <typename FirstIn>
Occurrences EveryOccurrence(const FirstIn& firstIn, const std::uint8_t* text, std::uint32_t n,
                            std::uint32_t m) {
  Occurrences found;
  // `start` never passes n - m + 1, so n - start >= m holds for every search made.
  for (std::uint32_t start = 0; n - start >= m;) {
    const std::int32_t at = firstIn(text + start, n - start);
    if (at < 0) break;
    const std::uint64_t offset = std::uint64_t{start} + static_cast<std::uint32_t>(at);
    found.Add(offset);
    if (offset > n - m) break;
    start = static_cast<std::uint32_t>(offset) + 1;
  }
  return found;
}

// The reference search's every occurrence (reference_search.h), as the loop above finds them.
// REQUIRES: text holds n bytes, pattern m >= 1 bytes; n below 2^31.
Occurrences ReferenceOccurrences(const std::uint8_t* text, std::uint32_t n,
                                 const std::uint8_t* pattern, std::uint32_t m);
