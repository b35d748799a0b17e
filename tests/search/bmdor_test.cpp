// BMDor beyond the shared table: its bounds, its short patterns, every position of its grouped
// window check, and the last window, where no byte past the window may be read.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/search.h"
#include "tests/search/search_harness.h"

using namespace std::string_view_literals;

namespace {

void ExpectEverywhere(std::string_view text, std::string_view pattern, std::int32_t expected) {
  ::ExpectEverywhere(SearcherNamed("BMDor"), text, pattern, expected);
}

// Null text and pattern prove that nothing is read: any read would fault.
TEST(BMDor, TextShorterThanThePatternGivesMinusOneReadingNothing) {
  for (std::int32_t n : {3, 1, 0, -1, -4, INT32_MIN + 1, INT32_MIN}) {
    EXPECT_EQ(BMDor(nullptr, n, nullptr, 4), -1) << "n " << n;
  }
  // Short patterns take another path, after the same test.
  for (std::uint32_t m : {1u, 2u, 3u}) {
    EXPECT_EQ(BMDor(nullptr, static_cast<std::int32_t>(m) - 1, nullptr, m), -1) << "m " << m;
    EXPECT_EQ(BMDor(nullptr, INT32_MIN, nullptr, m), -1) << "m " << m;
  }
  // Lengths that do not fit a signed 32-bit text length: no text is that long.
  for (std::uint32_t m : {0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFFu}) {
    EXPECT_EQ(BMDor(nullptr, INT32_MAX - 1, nullptr, m), -1) << "m " << m;
    EXPECT_EQ(BMDor(nullptr, -1, nullptr, m), -1) << "m " << m;
    EXPECT_EQ(BMDor(nullptr, INT32_MIN, nullptr, m), -1) << "m " << m;
  }
}

TEST(BMDor, EmptyPatternGivesMinusOneReadingNothing) {
  for (std::int32_t n : {10, 1, 0, -1, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(BMDor(nullptr, n, nullptr, 0), -1) << "n " << n;
  }
  ExpectEverywhere("abc", "", -1);
}

// The text's bytes followed in memory by the pattern spell the pattern across the text's end.
TEST(BMDor, MemoryAfterTheTextTakesNoPart) {
  const std::uint8_t* block = Text("xxxxabcabca");
  EXPECT_EQ(BMDor(block, 7, block + 7, 4), -1);
  // The same bytes, taken as text, do hold it.
  EXPECT_EQ(BMDor(block, 11, block + 7, 4), 4);
}

TEST(BMDor, FindsPatternsOfOneToThreeBytesByteByByte) {
  struct ShortCase {
    std::string_view text, pattern;
    std::int32_t expected;
  };
  const ShortCase cases[] = {
      {"a", "a", 0},         {"xxa", "a", 2},
      {"bbb", "a", -1},      {"", "a", -1},
      {"ab\0"sv, "\0"sv, 2}, {"aab", "ab", 1},
      {"abab", "bb", -1},    {"ab", "ab", 0},
      {"a", "ab", -1},       {"ababc", "abc", 2},
      {"abdabc", "abc", 3},  {"xy", "xyz", -1},
      {"abcabc", "abc", 0},  {"\xff\0\xff"sv, "\0\xff"sv, 1},
      {"aabaab", "aab", 0},
  };
  for (const ShortCase& c : cases) ExpectEverywhere(c.text, c.pattern, c.expected);
}

// The table moves: the byte just past the window counts at its rightmost pattern position, and
// the last pattern byte moves by one. A larger move would skip each of these occurrences.
TEST(BMDor, MovesByTheRightmostOccurrenceOfTheBytePastTheWindow) {
  ExpectEverywhere("xabca", "abca", 1);
  ExpectEverywhere("xabcd", "abcd", 1);
  ExpectEverywhere("xxabcdabcd", "abcdabcd", 2);
  // The first group matches at offset 0; only the last byte of the tail differs.
  ExpectEverywhere("abcdxyQabcdxyz", "abcdxyz", 7);
}

// Texts of one repeated byte lead the search window by window up to the last one, where it
// meets a difference. With the text's last byte right before the guard page (CheckEverywhere
// puts it there, at each of the four address remainders of the text), reading the byte past
// the last window, as a table move would, faults.
TEST(BMDor, DifferenceAtTheLastWindowReadsNothingPastTheText) {
  const std::string run(40, 'a');
  // In the tail: every window moves by one, the last one included.
  ExpectEverywhere(run, "aaaaab", -1);
  ExpectEverywhere(run, std::string(22, 'a') + "b", -1);
  // In the first group, and in the last whole group: each move is the table entry of 'a', 1.
  ExpectEverywhere(run, "baaa", -1);
  ExpectEverywhere(run, "aaaabaaa", -1);
  // In group 1, reached after a full unrolled pass over groups 5 down to 2.
  ExpectEverywhere(run, "aaaab" + std::string(19, 'a'), -1);
  // The same walks end in an occurrence at the last window.
  ExpectEverywhere(run + "b", "aaaaab", 35);
  ExpectEverywhere(run + "baaa", "baaa", 40);
  ExpectEverywhere(run + "baaa", "aaaabaaa", 36);
}

// The table lives in the call's frame: a second call must not see the entries of the first,
// where 'x' moved by 40, past the occurrence at 5.
TEST(BMDor, BuildsItsWholeTableAfreshOnEveryCall) {
  const std::string longPattern = "x" + std::string(39, 'y');
  EXPECT_EQ(BMDor(Text(longPattern.c_str()), 40, Text(longPattern.c_str()), 40), 0);
  EXPECT_EQ(BMDor(Text("xxxxxabcd"), 9, Text("abcd"), 4), 5);
}

}  // namespace
