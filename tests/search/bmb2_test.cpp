// BMB2 beyond the shared table: agreement with BMBinS, windows that differ in a single byte,
// independence from the text's address, its unsigned contract, and reads at the very edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/fixture.h"
#include "search/search.h"
#include "search/shift_table.h"
#include "tests/search/search_harness.h"

namespace {

const Searcher& BMB2Searcher() { return SearcherNamed("BMB2"); }

std::int32_t SearchWithBMBinS(std::span<const std::uint8_t> text,
                              std::span<const std::uint8_t> pattern, std::uint32_t start) {
  return BMBinS(static_cast<std::int32_t>(start), text.data(),
                static_cast<std::int32_t>(text.size()), pattern.data(),
                static_cast<std::int32_t>(pattern.size()));
}

void ExpectEverywhere(std::span<const std::uint8_t> text, std::span<const std::uint8_t> pattern,
                      std::uint32_t start, std::int32_t expected) {
  ::ExpectEverywhere(BMB2Searcher(), text, pattern, static_cast<std::int32_t>(start), expected);
}

// Small alphabets and repetitive patterns make windows whose last byte matches and whose
// Groups differ in one byte common. Every case runs in all placements of CheckEverywhere, so
// each window is compared at every address remainder.
TEST(BMB2, AgreesWithBMBinSOnEveryPatternOfTwoBytesOrMore) {
  RandomInputs inputs(4711);
  for (std::uint32_t round = 0; round < 3000; ++round) {
    const RandomInput input = inputs.Next({72, 2, 22, 3});
    const auto& [text, pattern, signedStart] = input;
    const auto start = static_cast<std::uint32_t>(signedStart);
    const std::int32_t expected = SearchWithBMBinS(text, pattern, start);
    const std::vector<std::string> failures =
        CheckEverywhere(BMB2Searcher(), text, pattern, static_cast<std::int32_t>(start), expected);
    ASSERT_TRUE(failures.empty()) << failures.front();
  }
}

// The benchmark's corpus and phrases with the text, and separately the pattern, copied to all
// four address remainders: the alignment bytes change, the results do not.
TEST(BMB2, GivesTheSameResultAtEveryAddressRemainder) {
  alignas(16) static std::uint8_t text[kCorpusSize + 4];
  alignas(16) std::uint8_t pattern[kPatternAreaSize + 4];
  const std::uint32_t n = static_cast<std::uint32_t>(kCorpusSize);
  for (std::int32_t scenario = 1; scenario <= kScenarioCount; ++scenario) {
    StagePattern(scenario);
    const std::uint32_t m = kPhrases[scenario - 1].length;
    for (std::uint32_t textOffset = 0; textOffset < 4; ++textOffset) {
      std::memcpy(text + textOffset, Corpus, n);
      for (std::uint32_t patternOffset = 0; patternOffset < 4; ++patternOffset) {
        std::memcpy(pattern + patternOffset, PatternArea, m);
        const std::int32_t got = BMB2(0, text + textOffset, n, pattern + patternOffset, m);
        EXPECT_EQ(got, kScenarios[scenario - 1].expected)
            << "scenario " << scenario << ", text at remainder " << textOffset
            << ", pattern at remainder " << patternOffset;
      }
    }
  }
  // Short ones, with a start, through every placement of the harness.
  ExpectEverywhere(Bytes("abc"), Bytes("abc"), 0, 0);
  ExpectEverywhere(Bytes("abcabc"), Bytes("abc"), 1, 3);
  ExpectEverywhere(Bytes("xyzabcdefghijklmnopqabcdefghijklmnopq"), Bytes("abcdefghijklmnopq"), 4,
                   20);
}

// A null text or pattern proves that the routine did not read it: any read would fault.
TEST(BMB2, PatternsShorterThanTwoBytesGiveMinusOneWithoutTouchingAnything) {
  BuildHorspoolTable(SharedShiftTable, Text("table before"), 12);
  std::array<std::uint32_t, 256> before;
  std::copy_n(SharedShiftTable, 256, before.begin());
  for (std::uint32_t m : {0u, 1u}) {
    EXPECT_EQ(BMB2(0, nullptr, 10, nullptr, m), -1) << "m " << m;
    EXPECT_EQ(BMB2(UINT32_MAX, nullptr, UINT32_MAX, nullptr, m), -1) << "m " << m;
    EXPECT_EQ(BMB2(0, Text("aaaa"), 4, Text("a"), m), -1) << "m " << m;
  }
  EXPECT_TRUE(std::equal(before.begin(), before.end(), SharedShiftTable));
}

TEST(BMB2, NoWindowGivesMinusOneWithoutReadingTheText) {
  const std::uint8_t* pattern = Text("abc");
  for (std::uint32_t n : {0u, 1u, 2u}) {
    EXPECT_EQ(BMB2(0, nullptr, n, pattern, 3), -1) << "n " << n;
  }
  // Starts beyond the last window n-m. With n near UINT32_MAX, start + m - 1 wraps to a small
  // offset for the larger starts: a bound formed that way would read the text.
  struct NoWindow {
    std::uint32_t start;
    std::uint32_t n;
  };
  for (const NoWindow c :
       {NoWindow{4, 6}, NoWindow{5, 6}, NoWindow{UINT32_MAX, 6},
        NoWindow{UINT32_MAX - 2, UINT32_MAX}, NoWindow{UINT32_MAX - 1, UINT32_MAX},
        NoWindow{UINT32_MAX, UINT32_MAX}, NoWindow{0x80000000u, 0x80000001u}}) {
    EXPECT_EQ(BMB2(c.start, nullptr, c.n, pattern, 3), -1) << "start " << c.start << " n " << c.n;
  }
  EXPECT_EQ(BMB2(UINT32_MAX, nullptr, UINT32_MAX, Text("ab"), 2), -1);
}

// The read ahead of the group pass must stop at the window's first byte. With text and pattern
// right after an unreadable page, the window's last byte lies at remainder (m-1) mod 4, so the
// lengths 12 to 15 start the Groups after 3, 0, 1 and 2 alignment bytes; the longer ones take
// several passes. A read one Group too far faults.
TEST(BMB2, ReadsNothingBelowAWindowThatStartsRightAfterAnUnreadablePage) {
  const Searcher& bmb2 = BMB2Searcher();
  const std::vector<std::uint8_t> twelve = DistinctBytes(12);
  EXPECT_EQ(SearchAgainstLowerGuards(bmb2, twelve, twelve, 0), 0);
  ExpectEverywhere(twelve, twelve, 0, 0);

  for (std::uint32_t m = 2; m <= 40; ++m) {
    const std::vector<std::uint8_t> pattern = DistinctBytes(m);
    EXPECT_EQ(SearchAgainstLowerGuards(bmb2, pattern, pattern, 0), 0) << "m " << m;
    // Differing in the lowest byte: the whole window down to index 0 is compared.
    std::vector<std::uint8_t> text = pattern;
    text[0] = 0;
    EXPECT_EQ(SearchAgainstLowerGuards(bmb2, text, pattern, 0), -1) << "m " << m;
  }
}

// Text and pattern ending right before an unreadable page; the pattern's first byte then takes
// remainder -m mod 4, so the lengths cover all four for the pattern's unaligned Group loads.
TEST(BMB2, ReadsNothingPastTextOrPatternEndingRightBeforeAnUnreadablePage) {
  const Searcher& bmb2 = BMB2Searcher();
  for (std::uint32_t m = 2; m <= 40; ++m) {
    const std::vector<std::uint8_t> pattern = DistinctBytes(m);
    EXPECT_EQ(SearchAgainstUpperGuards(bmb2, pattern, pattern, 0), 0) << "m " << m;
    std::vector<std::uint8_t> text(3, 0);
    text.insert(text.end(), pattern.begin(), pattern.end());
    EXPECT_EQ(SearchAgainstUpperGuards(bmb2, text, pattern, 3), 3) << "m " << m;
    text.back() = 0;
    EXPECT_EQ(SearchAgainstUpperGuards(bmb2, text, pattern, 1), -1) << "m " << m;
  }
}

}  // namespace
