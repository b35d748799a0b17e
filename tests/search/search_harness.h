// Test support shared by every searcher, routine or peer: the searchers by name, a runner that
// places text and pattern right against unreadable pages, and random inputs. The searchers, the
// case table, the naive reference, the byte printer and the pattern generator are in
// search_support.h.
//
// The runner embeds each case's text between filler bytes (0 to 3 before, 0 to 3 after) so the
// text's address takes every remainder modulo 4, and puts the whole text, and separately the
// pattern, first against the guard page below it and then against the guard page above it.
// A searcher that reads one byte outside what its contract allows faults at once. The filler is
// a byte the pattern lacks, so it cannot take part in an occurrence and every expected offset
// simply moves by the filler before the text.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reference/random_inputs.h"
#include "tests/support/search_support.h"

// Names the searcher in test names and messages.
void PrintTo(const Searcher& searcher, std::ostream* out);

// Every routine and every peer (SearchersUnderTest); the shared tests run against each of them.
extern const std::vector<Searcher> kSearchers;

// The searcher of that name. A missing name ends the test program with a message, so a renamed
// searcher can never be tested as another one in its place.
const Searcher& SearcherNamed(std::string_view name);

// Runs the searcher on the case in every placement (filler before and after the text, guard
// page below and above the text and the pattern) and returns one line for each placement that
// gave a result other than `expected` (an offset in the text as given, moved by the filler before
// it; a contract's answer for a pattern shorter than the searcher's shortest, as it is); empty
// when all agree.
std::vector<std::string> CheckEverywhere(const Searcher& searcher,
                                         std::span<const std::uint8_t> text,
                                         std::span<const std::uint8_t> pattern, std::int32_t start,
                                         std::int32_t expected);

// CheckEverywhere, with each differing placement reported as a test failure.
void ExpectEverywhere(const Searcher& searcher, std::span<const std::uint8_t> text,
                      std::span<const std::uint8_t> pattern, std::int32_t start,
                      std::int32_t expected);
void ExpectEverywhere(const Searcher& searcher, std::string_view text, std::string_view pattern,
                      std::int32_t expected);

// Which unreadable page a placement puts the searched bytes against: kBelow puts the text's first
// byte, and the pattern's, right after one; kAbove puts the text's last byte, and the pattern's,
// right before one, or for a kBlock layout the spare byte after the pattern.
enum class GuardSide { kBelow, kAbove };

struct PlacedSearch {
  std::int32_t result;
  const std::uint8_t* text;  // where the text was placed
  const std::uint8_t* pattern;
};

// The one placement of every test: text and pattern each in a region of its own, or for a kBlock
// layout text, pattern and `spare` (the byte after the pattern) as one block, against the guard
// page of `side`; searches and returns the result with the addresses used.
PlacedSearch SearchAgainstGuards(const Searcher& searcher, std::span<const std::uint8_t> text,
                                 std::span<const std::uint8_t> pattern, std::int32_t start,
                                 GuardSide side, std::uint8_t spare = 0);

inline std::int32_t SearchAgainstUpperGuards(const Searcher& searcher,
                                             std::span<const std::uint8_t> text,
                                             std::span<const std::uint8_t> pattern,
                                             std::int32_t start) {
  return SearchAgainstGuards(searcher, text, pattern, start, GuardSide::kAbove).result;
}

inline std::int32_t SearchAgainstLowerGuards(const Searcher& searcher,
                                             std::span<const std::uint8_t> text,
                                             std::span<const std::uint8_t> pattern,
                                             std::int32_t start) {
  return SearchAgainstGuards(searcher, text, pattern, start, GuardSide::kBelow).result;
}
