// BMFen beyond the shared table: its sentinel contract (nothing read before the text or past
// the one byte after the pattern, that byte never deciding), the short-pattern scan, and the
// group filters on patterns long enough to need every pass of the middle-group compare.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "search/search.h"
#include "tests/search/search_harness.h"

namespace {

// The shared generator's distinct bytes as text; '#' is not among the first 56 of them.
std::string Distinct(std::size_t m) {
  const std::vector<std::uint8_t> bytes = DistinctBytes(static_cast<std::uint32_t>(m));
  return {bytes.begin(), bytes.end()};
}

// The harness's one placement, for BMFen's block: text, pattern and the spare byte after it.
PlacedSearch SearchBlock(std::string_view text, std::string_view pattern, std::uint8_t spare,
                         GuardSide guard) {
  return SearchAgainstGuards(SearcherNamed("BMFen"), Bytes(text), Bytes(pattern), 0, guard, spare);
}

std::string Repeat(char byte, std::size_t count) { return std::string(count, byte); }

void ExpectEverywhere(std::string_view text, std::string_view pattern, std::int32_t expected) {
  ASSERT_EQ(NaiveSearch(Bytes(text), Bytes(pattern), 0), expected)
      << "the expectation is wrong for text \"" << text << "\" pattern \"" << pattern << "\"";
  ::ExpectEverywhere(SearcherNamed("BMFen"), text, pattern, expected);
}

TEST(BMFen, EmptyPatternGivesMinusOneWithoutReadingAnything) {
  EXPECT_EQ(BMFen(nullptr, nullptr, 0), -1);
  const std::uint8_t block[] = {'a', 'a'};
  EXPECT_EQ(BMFen(block, block + 1, 0), -1);
}

// The first window is the pattern's own copy, for the byte scan and the group filters alike.
TEST(BMFen, EmptyTextGivesMinusOneForEveryPatternLength) {
  const std::string periodic = "abababababababababab";
  for (std::size_t m = 1; m <= 20; ++m) {
    for (const std::string& pattern : {Distinct(m), Repeat('a', m), periodic.substr(0, m)}) {
      for (GuardSide guard : {GuardSide::kBelow, GuardSide::kAbove}) {
        for (std::uint8_t spare : {std::uint8_t{'a'}, std::uint8_t{'b'}, std::uint8_t{0xFF}}) {
          EXPECT_EQ(SearchBlock("", pattern, spare, guard).result, -1)
              << "pattern \"" << Printable(Bytes(pattern)) << "\" spare " << int{spare};
        }
      }
    }
  }
}

// Whatever pattern[m] holds, a result never changes: not for a match at the start or at the
// end, nor when the scan has to run on to the pattern's copy.
TEST(BMFen, TheByteAfterThePatternNeverChangesTheResult) {
  struct Case {
    std::string_view text;
    std::string_view pattern;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"xxab", "abab", -1},           // an occurrence that runs into the pattern's copy
      {"qqqqqqqqqqqq", "abcde", -1},  // every window fails: the scan ends at the copy
      {"abcdeqqq", "abcde", 0},
      {"qqqabcde", "abcde", 3},
      {"baababbababa", "ababa", 7},
      {"xxxxa", "a", 4},   // byte scan: found on the last text byte
      {"xxxxx", "a", -1},  // byte scan: runs on to the copy
      {"xxbxab", "ab", 4},
      {"xxxxxx", "abc", -1},
      {"the shark's presence in the earlX", "the shark's presence in the early", -1},
  };
  for (const Case& c : cases) {
    for (std::uint32_t spare = 0; spare < 256; ++spare) {
      for (GuardSide guard : {GuardSide::kBelow, GuardSide::kAbove}) {
        EXPECT_EQ(SearchBlock(c.text, c.pattern, static_cast<std::uint8_t>(spare), guard).result,
                  c.expected)
            << "text \"" << c.text << "\" pattern \"" << c.pattern << "\" spare " << spare;
      }
    }
  }
}

// The unreadable page before the text catches a look at a window before offset 0; the one right
// after pattern[m] catches any read past it, e.g. a group load over the end or a move beyond
// the copy. Against the lower page the text sits on a page boundary and the pattern at n mod 4;
// against the upper page both move with n and m, so every remainder mod 4 of both is taken.
TEST(BMFen, ReadsNothingBeforeTheTextOrPastTheByteAfterThePatternAtEveryRemainder) {
  std::set<std::uintptr_t> textRemainders;
  std::set<std::uintptr_t> patternRemainders;
  for (std::size_t m = 1; m <= 13; ++m) {
    const std::string pattern = Distinct(m);
    const char last = pattern.back();
    for (std::size_t lead = 0; lead < 4; ++lead) {
      const std::string filler = Repeat('#', lead);
      struct Case {
        std::string text;
        std::int32_t expected;
      };
      const Case cases[] = {
          {filler, -1},
          {filler + pattern, static_cast<std::int32_t>(lead)},  // ends at the last text byte
          {pattern + filler, 0},
          {last + filler, m == 1 ? 0 : -1},         // begins with the pattern's last byte
          {filler + pattern.substr(0, m - 1), -1},  // completed only by the pattern's copy
          {filler + pattern.substr(1), -1},
      };
      for (const Case& c : cases) {
        for (GuardSide guard : {GuardSide::kBelow, GuardSide::kAbove}) {
          for (std::uint8_t spare :
               {std::uint8_t{'#'}, std::uint8_t(pattern[0]), std::uint8_t(last), std::uint8_t{0}}) {
            const PlacedSearch search = SearchBlock(c.text, pattern, spare, guard);
            EXPECT_EQ(search.result, c.expected)
                << "text \"" << Printable(Bytes(c.text)) << "\" pattern \""
                << Printable(Bytes(pattern)) << "\" spare " << int{spare}
                << (guard == GuardSide::kBelow ? " after" : " before") << " a guard page";
            textRemainders.insert(reinterpret_cast<std::uintptr_t>(search.text) % 4);
            patternRemainders.insert(reinterpret_cast<std::uintptr_t>(search.pattern) % 4);
          }
        }
      }
    }
  }
  EXPECT_EQ(textRemainders.size(), 4u);
  EXPECT_EQ(patternRemainders.size(), 4u);
}

TEST(BMFen, ShortPatternsAreNeverMatchedBeforeTheText) {
  ExpectEverywhere("xyz", "y", 1);
  ExpectEverywhere("bab", "ab", 1);
  // Only a window at offset -1 would end at the leading last byte.
  ExpectEverywhere("b", "ab", -1);
  ExpectEverywhere("bxx", "ab", -1);
  ExpectEverywhere("bcxabc", "abc", 3);
  ExpectEverywhere("cabx", "abc", -1);
  // The scan for the last byte stops on a byte whose left neighbours do not match.
  ExpectEverywhere("xbbcbcabc", "abc", 6);
  ExpectEverywhere("aacacbab", "ab", 6);
}

// Filter switching on "ababa": window 0 fails its first group, window 2 passes it and fails its
// last group (switch), window 3 fails the last group, window 5 passes it and fails its first
// group (switch back), window 7 matches. Any wrong move or switch loses the occurrence at 7.
TEST(BMFen, SwitchesBetweenTheEndGroupFilters) {
  ExpectEverywhere("baababbababa", "ababa", 7);
  // A switch to the last-group filter, then a middle-group failure under it, then the match.
  ExpectEverywhere(
      "xabcdefghijkQQQabcdefghijkQQ abcdQQQQijkl"
      "abcdefghijkl",
      "abcdefghijkl", 41);
}

// A repetitive pattern whose windows pass both end groups again and again and fail only in the
// middle: the moves must neither skip the occurrence nor stop early.
TEST(BMFen, WindowsFailingOnlyInTheMiddleKeepSearching) {
  const std::string pattern = Repeat('a', 20) + "b" + Repeat('a', 20);  // 41 bytes
  const std::string almost = Repeat('a', 20) + "c" + Repeat('a', 20);
  ExpectEverywhere(almost + pattern, pattern, 41);
  ExpectEverywhere(Repeat('a', 60) + "b" + Repeat('a', 20), pattern, 40);
  ExpectEverywhere(Repeat('a', 60), pattern, -1);
  ExpectEverywhere(almost + Repeat('a', 19), pattern, -1);
}

}  // namespace
