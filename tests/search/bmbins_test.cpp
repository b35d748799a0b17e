// BMBinS beyond the shared table: its signed contract and the table step it shares with BMB2.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "search/search.h"
#include "search/shift_table.h"
#include "tests/search/search_harness.h"

namespace {

// A null text or pattern proves that the routine did not read it: any read would fault.
TEST(BMBinS, PatternsShorterThanTwoBytesGiveMinusTwoBeforeReadingAnything) {
  for (std::int32_t m : {1, 0, -1, -2, INT32_MIN}) {
    EXPECT_EQ(BMBinS(0, nullptr, 10, nullptr, m), -2) << "m " << m;
    EXPECT_EQ(BMBinS(0, Text("aaaa"), 4, Text("a"), m), -2) << "m " << m;
  }
}

TEST(BMBinS, NoWindowGivesMinusOneWithoutReadingTheText) {
  const std::uint8_t* pattern = Text("abc");
  for (std::int32_t n : {2, 1, 0, -1, -3, INT32_MIN, INT32_MIN + 1}) {
    EXPECT_EQ(BMBinS(0, nullptr, n, pattern, 3), -1) << "n " << n;
  }
  // Starts beyond the last window n-m, the largest ones included.
  for (std::int32_t start : {4, 5, INT32_MAX}) {
    EXPECT_EQ(BMBinS(start, nullptr, 6, pattern, 3), -1) << "start " << start;
  }
}

TEST(BMBinS, NegativeStartGivesMinusOneWithoutReadingTheText) {
  for (std::int32_t start : {-1, -3, INT32_MIN}) {
    EXPECT_EQ(BMBinS(start, nullptr, 6, Text("abc"), 3), -1) << "start " << start;
  }
}

TEST(BMBinS, ReadsNothingOutsideTextAndPatternWithTheLargestStart) {
  const Searcher& bmbins = SearcherNamed("BMBinS");
  // The last window, found with nothing readable after the text or before it.
  EXPECT_EQ(SearchAgainstUpperGuards(bmbins, Bytes("xxxabc"), Bytes("abc"), 3), 3);
  EXPECT_EQ(SearchAgainstLowerGuards(bmbins, Bytes("abcxxx"), Bytes("abc"), 0), 0);
}

}  // namespace
