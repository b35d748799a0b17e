/*
 * Places a text and a pattern against guard pages, runs a searcher on them and compares the result
 * with the expected one. Both public ways in, the sweep over paddings and sides and the single
 * placement, go through SearchPlaced, which picks the memory layout from the searcher and returns
 * the result with the addresses it used. The two regions are shared by all searches in the
 * process, so a placement's bytes last only until the next one. Mismatches are gathered as strings
 * first and become test failures only in ExpectEverywhere.
 */
#include "tests/search/search_harness.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/guarded_memory.h"

namespace {

// For a block layout the text, the pattern and the spare byte share one region, so it is their
// total that has to fit.
constexpr std::uint32_t kRegionSize = 1u << 16;

// One region for texts (or whole blocks) and one for patterns, kept for the life of the test
// process; each placement copies its bytes in afresh.
GuardedRegion& TextRegion() {
  // Allocated on the first call, and every later call returns the same region.
  static GuardedRegion region = AllocateGuardedRegion(kRegionSize);
  return region;
}

// A region apart from the text's, because two placements on the same side of one region would
// overlap.
GuardedRegion& PatternRegion() {
  static GuardedRegion region = AllocateGuardedRegion(kRegionSize);
  return region;
}

enum class Side { kLower, kUpper };

const char* SideName(Side side) { return side == Side::kLower ? "lower" : "upper"; }

const std::uint8_t* Place(GuardedRegion& region, std::span<const std::uint8_t> bytes, Side side) {
  return PlaceAgainstGuard(region, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                           side == Side::kUpper);
}

std::uint32_t Size(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(bytes.size());
}

// Text and pattern go to separate regions; for kBlock, text, pattern and spare byte to one.
PlacedSearch SearchPlaced(const Searcher& searcher, std::span<const std::uint8_t> text,
                          std::span<const std::uint8_t> pattern, std::int32_t start, Side textSide,
                          Side patternSide, std::uint8_t spare) {
  if (searcher.layout == TextLayout::kSeparate) {
    const std::uint8_t* placedText = Place(TextRegion(), text, textSide);
    const std::uint8_t* placedPattern = Place(PatternRegion(), pattern, patternSide);
    return {searcher.call(start, placedText, Size(text), placedPattern, Size(pattern)), placedText,
            placedPattern};
  }
  // Here textSide places the whole block and patternSide has no effect. With text "xxab" and
  // pattern "abab" the block has 9 bytes: the pattern starts at offset 4 and the spare byte is at
  // offset 8.
  std::vector<std::uint8_t> block(text.begin(), text.end());
  block.insert(block.end(), pattern.begin(), pattern.end());
  block.push_back(spare);
  const std::uint8_t* placed = Place(TextRegion(), block, textSide);
  return {searcher.call(start, placed, Size(text), placed + text.size(), Size(pattern)), placed,
          placed + text.size()};
}

}  // namespace

void PrintTo(const Searcher& searcher, std::ostream* out) { *out << searcher.name; }

// The extern declaration in the header gives this const external linkage. It is filled during
// static initialization, so initializers in other files must not count on it being ready.
const std::vector<Searcher> kSearchers = SearchersUnderTest();

const Searcher& SearcherNamed(std::string_view name) {
  for (const Searcher& searcher : kSearchers) {
    if (searcher.name == name) return searcher;
  }
  // The precision bounds the print, since a string_view need not end in a zero byte.
  std::fprintf(stderr, "no searcher is named %.*s\n", static_cast<int>(name.size()), name.data());
  std::abort();
}

std::vector<std::string> CheckEverywhere(const Searcher& searcher,
                                         std::span<const std::uint8_t> text,
                                         std::span<const std::uint8_t> pattern, std::int32_t start,
                                         std::int32_t expected) {
  std::vector<std::string> failures;
  const std::uint8_t filler =
      FillerFor({reinterpret_cast<const char*>(pattern.data()), pattern.size()});
  // Four paddings before, four after and two sides each for text and pattern make 64 searches per
  // case.
  for (std::uint32_t before = 0; before < 4; ++before) {
    for (std::uint32_t after = 0; after < 4; ++after) {
      std::vector<std::uint8_t> padded(before, filler);
      padded.insert(padded.end(), text.begin(), text.end());
      padded.insert(padded.end(), after, filler);
      const std::int32_t shift = static_cast<std::int32_t>(before);
      // A start moves with the text so that it still names the same byte. A searcher without one
      // begins at 0 and passes over the leading filler too.
      const std::int32_t paddedStart = searcher.takesStart ? start + shift : 0;
      // An offset found moves with the text; the answer a contract fixes for a pattern too
      // short to search (the textbook searches' 0 for an empty one) stays what it is.
      const bool searched = pattern.size() >= searcher.shortestPattern;
      // With two filler bytes before the text, an expected 3 becomes 5, while -1 stays -1.
      const std::int32_t paddedExpected = expected < 0 || !searched ? expected : expected + shift;
      for (Side textSide : {Side::kLower, Side::kUpper}) {
        for (Side patternSide : {Side::kLower, Side::kUpper}) {
          // For kBlock the pattern follows the text; the second pass varies the spare byte.
          const std::uint8_t spare = patternSide == Side::kLower ? filler
                                     : pattern.empty()           ? 0xFF
                                                                 : pattern[0];
          const std::int32_t got =
              SearchPlaced(searcher, padded, pattern, paddedStart, textSide, patternSide, spare)
                  .result;
          if (got == paddedExpected) continue;
          // Holds only the part of bounded length; text and pattern can be long and are appended
          // as strings below.
          char line[160];
          std::snprintf(line, sizeof line,
                        "%s with %u filler bytes 0x%02X before and %u after, text at %s guard, "
                        "pattern at %s guard, spare 0x%02X: got %d, want %d",
                        searcher.name, before, filler, after, SideName(textSide),
                        SideName(patternSide), spare, got, paddedExpected);
          // Text and start are reported as the case gave them, whereas the got and want values
          // above count from the padded text.
          failures.push_back(std::string(line) + "; text \"" + Printable(text) + "\" pattern \"" +
                             Printable(pattern) + "\" start " + std::to_string(start));
        }
      }
    }
  }
  return failures;
}

PlacedSearch SearchAgainstGuards(const Searcher& searcher, std::span<const std::uint8_t> text,
                                 std::span<const std::uint8_t> pattern, std::int32_t start,
                                 GuardSide side, std::uint8_t spare) {
  const Side placed = side == GuardSide::kBelow ? Side::kLower : Side::kUpper;
  return SearchPlaced(searcher, text, pattern, start, placed, placed, spare);
}

void ExpectEverywhere(const Searcher& searcher, std::span<const std::uint8_t> text,
                      std::span<const std::uint8_t> pattern, std::int32_t start,
                      std::int32_t expected) {
  for (const std::string& failure : CheckEverywhere(searcher, text, pattern, start, expected)) {
    // Not fatal, so every differing placement is reported and the calling test goes on.
    ADD_FAILURE() << failure;
  }
}

void ExpectEverywhere(const Searcher& searcher, std::string_view text, std::string_view pattern,
                      std::int32_t expected) {
  ExpectEverywhere(searcher, Bytes(text), Bytes(pattern), 0, expected);
}
