// The fixture, the corpus, the pattern staging and the averaging of the cycle timer.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>

#include "console/console.h"
#include "driver/cycle_timer.h"
#include "driver/fixture.h"
#include "driver/run_table.h"

namespace {

std::string_view CorpusText() {
  return {reinterpret_cast<const char*>(Corpus), static_cast<std::size_t>(kCorpusSize)};
}

std::string_view PhraseText(std::int32_t scenario) {
  const Phrase& phrase = kPhrases[scenario - 1];
  return {reinterpret_cast<const char*>(PhraseStore.data()) + phrase.offset, phrase.length};
}

std::uint32_t Occurrences(std::string_view text, std::string_view phrase) {
  std::uint32_t count = 0;
  for (std::size_t at = text.find(phrase); at != std::string_view::npos;
       at = text.find(phrase, at + 1)) {
    ++count;
  }
  return count;
}

TEST(Fixture, CorpusAndPatternAreaFormOneAlignedBlock) {
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Corpus) % 16, 0u);
  EXPECT_EQ(PatternArea, FixtureBlock + kCorpusSize);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(PatternArea) % 4, 2u);
  EXPECT_EQ(sizeof FixtureBlock, 30094u + 256u);
}

TEST(Corpus, IsOneLineOfPrintableTextEndedByItsNul) {
  const std::string_view text = CorpusText();
  ASSERT_EQ(text.size(), 30094u);
  EXPECT_EQ(text.back(), '\0');
  for (std::size_t index = 0; index + 1 < text.size(); ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    ASSERT_TRUE(byte >= 0x20 && byte <= 0x7E) << "byte " << int{byte} << " at " << index;
  }
}

TEST(Corpus, HoldsEachPhraseExactlyOnceAtItsPlaceAndTheFourthNowhere) {
  const std::string_view text = CorpusText();
  constexpr std::size_t kPlaces[] = {111, 19384, 29621};
  for (std::int32_t scenario = 1; scenario <= 3; ++scenario) {
    EXPECT_EQ(Occurrences(text, PhraseText(scenario)), 1u) << "scenario " << scenario;
    EXPECT_EQ(text.find(PhraseText(scenario)), kPlaces[scenario - 1]) << "scenario " << scenario;
    EXPECT_EQ(kScenarios[scenario - 1].expected, static_cast<std::int32_t>(kPlaces[scenario - 1]));
  }
  EXPECT_EQ(Occurrences(text, PhraseText(4)), 0u);
  EXPECT_EQ(kScenarios[3].expected, -1);
}

TEST(PhraseStore, HoldsTheFourPhrasesBackToBack) {
  EXPECT_EQ(PhraseText(1), "of my topics is the importance of the hollywood blockbuster");
  EXPECT_EQ(PhraseText(2), "the shark's presence in the early");
  EXPECT_EQ(PhraseText(3), "by one very large and hungry shark attack");
  EXPECT_EQ(PhraseText(4).size(), 27u);
  for (char c : PhraseText(4)) EXPECT_TRUE(c == ' ' || (c >= 'a' && c <= 'z')) << c;
  EXPECT_EQ(kPhrases[3].offset + kPhrases[3].length, kPhraseStoreSize);
}

// Staging copies only the phrase: what earlier stagings left behind it stays.
TEST(StagePattern, KeepsTheBytesLeftBehindByEarlierPhrases) {
  std::memset(PatternArea, 0, kPatternAreaSize);
  StagePattern(1);
  StagePattern(2);
  std::string_view area(reinterpret_cast<const char*>(PatternArea), kPatternAreaSize);
  EXPECT_EQ(area.substr(0, 33), PhraseText(2));
  EXPECT_EQ(area.substr(33, 26), PhraseText(1).substr(33));
  StagePattern(3);
  StagePattern(4);
  EXPECT_EQ(area.substr(0, 27), PhraseText(4));
  EXPECT_EQ(area.substr(27, 14), PhraseText(3).substr(27));
  EXPECT_EQ(area.substr(41, 18), PhraseText(1).substr(41));
  EXPECT_EQ(area.substr(59), std::string(kPatternAreaSize - 59, '\0'));
}

TEST(RunTable, LabelsOfABlockShareOneLengthAndLeaveRoomForTheTail) {
  constexpr std::uint32_t kLabelLength[kScenarioCount] = {46, 43, 40, 32};
  for (const ::Run& run : RunTable) {
    EXPECT_EQ(std::strlen(run.label), kLabelLength[run.scenario - 1]) << run.label;
    EXPECT_GE(sizeof run.label, std::strlen(run.label) + 1 + kTextTail);
  }
}

TEST(Averaging, RoundsToTheNearestWithHalvesToEven) {
  struct Case {
    std::int64_t total;
    std::int64_t average;
  };
  const Case cases[] = {{0, 0},
                        {49999, 0},
                        {50000, 0},
                        {50001, 1},
                        {150000, 2},
                        {250000, 2},
                        {250001, 3},
                        {350000, 4},
                        {-150000, -2},
                        {-250000, -2},
                        {-250001, -3},
                        {-50000, 0},
                        {-50001, -1},
                        {-49999, 0},
                        {INT64_MAX, 92233720368548},
                        {INT64_MIN, -92233720368548},
                        {INT64_MIN + 1, -92233720368548}};
  for (const Case& c : cases) {
    EXPECT_EQ(DivideRoundingHalfToEven(c.total, kLoopCount), c.average) << c.total;
  }
}

// Extended precision holds a 64-bit significand, so the quotient rounded to the nearest
// integer, ties to even (the default mode), is exact; it serves as the reference here.
TEST(Averaging, AgreesWithExtendedPrecisionDivision) {
  static_assert(std::numeric_limits<long double>::digits >= 64);
  std::mt19937_64 random(99);
  for (int round = 0; round < 200000; ++round) {
    std::int64_t total = static_cast<std::int64_t>(random());
    if (round % 3 == 0) total >>= random() % 63;  // small totals too
    if (round % 5 == 0) total = total / kLoopCount * kLoopCount + kLoopCount / 2;  // exact halves
    const long double quotient = static_cast<long double>(total) / kLoopCount;
    ASSERT_EQ(DivideRoundingHalfToEven(total, kLoopCount), std::llrint(quotient)) << total;
  }
}

}  // namespace
