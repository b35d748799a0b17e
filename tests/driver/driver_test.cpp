// The fixture, the corpus, the pattern staging and the averaging of the cycle timer.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "console/console.h"
#include "driver/cycle_timer.h"
#include "driver/fixture.h"
#include "driver/run_table.h"

namespace {

// The length comes from kCorpusSize, so the view includes the closing NUL, which a view built from
// the pointer alone would leave out.
std::string_view CorpusText() {
  return {reinterpret_cast<const char*>(Corpus), static_cast<std::size_t>(kCorpusSize)};
}

// Scenarios count from 1 and kPhrases from 0. No terminator separates the phrases in the store, so
// the length has to come from the table.
std::string_view PhraseText(std::int32_t scenario) {
  const Phrase& phrase = kPhrases[scenario - 1];
  return {reinterpret_cast<const char*>(PhraseStore.data()) + phrase.offset, phrase.length};
}

// Each search resumes one byte after the last match began, so overlapping matches count too: "aa"
// occurs twice in "aaa".
std::uint32_t Occurrences(std::string_view text, std::string_view phrase) {
  std::uint32_t count = 0;
  for (std::size_t at = text.find(phrase); at != std::string_view::npos;
       at = text.find(phrase, at + 1)) {
    ++count;
  }
  return count;
}

// The pattern area's alignment follows from the corpus: a block starting at a multiple of 16 puts
// the byte after 30094 others at 2 modulo 4. Padding between the two, or a corpus of another size,
// could move it.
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
  // The bound leaves out the last byte, the NUL checked above, which is not printable.
  for (std::size_t index = 0; index + 1 < text.size(); ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    ASSERT_TRUE(byte >= 0x20 && byte <= 0x7E) << "byte " << int{byte} << " at " << index;
  }
}

// Every row of the scenario table, whatever rows it has: a scenario that expects an offset finds
// its phrase there and nowhere else; one that expects -1 finds it nowhere.
TEST(Corpus, HoldsEachScenarioPhraseOnlyWhereItsRowExpectsIt) {
  const std::string_view text = CorpusText();
  for (std::int32_t scenario = 1; scenario <= kScenarioCount; ++scenario) {
    const Scenario& row = kScenarios[scenario - 1];
    const std::string_view phrase = PhraseText(scenario);
    if (row.expected >= 0) {
      // find reports only the first match, so it takes the count of one to rule out a second
      // elsewhere.
      EXPECT_EQ(Occurrences(text, phrase), 1u) << row.name;
      EXPECT_EQ(text.find(phrase), static_cast<std::size_t>(row.expected)) << row.name;
    } else {
      EXPECT_EQ(row.expected, -1) << row.name;
      EXPECT_EQ(Occurrences(text, phrase), 0u) << row.name;
    }
  }
}

TEST(PhraseStore, HoldsEveryPhraseBackToBack) {
  // The sum of the lengths so far, which is where the next phrase must start if there is neither
  // gap nor overlap.
  std::uint32_t offset = 0;
  for (std::int32_t scenario = 1; scenario <= kScenarioCount; ++scenario) {
    const Scenario& row = kScenarios[scenario - 1];
    EXPECT_EQ(kPhrases[scenario - 1].offset, offset) << row.name;
    EXPECT_EQ(PhraseText(scenario), row.phrase) << row.name;
    EXPECT_GE(kPhrases[scenario - 1].length, 1u) << row.name;
    // StagePattern copies the phrase into the pattern area, so a longer one would not fit.
    EXPECT_LE(kPhrases[scenario - 1].length, kPatternAreaSize) << row.name;
    for (char c : PhraseText(scenario)) {
      EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << row.name << ": byte " << int{c};
    }
    offset += kPhrases[scenario - 1].length;
  }
  // The sum now covers every phrase, so equality means that no bytes follow the last one.
  EXPECT_EQ(offset, kPhraseStoreSize);
  EXPECT_EQ(PhraseStore.size(), kPhraseStoreSize);
}

// Staging copies only the phrase: what earlier stagings left behind it stays. Staged in table
// order, each phrase over all that came before.
TEST(StagePattern, KeepsTheBytesLeftBehindByEarlierPhrases) {
  // The pattern area is global and may hold what another test staged, so it starts from known
  // bytes.
  std::memset(PatternArea, 0, kPatternAreaSize);
  std::string expected(kPatternAreaSize, '\0');
  // The view looks at the pattern area itself, so it shows each staging without being made again.
  const std::string_view area(reinterpret_cast<const char*>(PatternArea), kPatternAreaSize);
  for (std::int32_t scenario = 1; scenario <= kScenarioCount; ++scenario) {
    StagePattern(scenario);
    const std::string_view phrase = PhraseText(scenario);
    // Replaces as many bytes as it inserts, so the model keeps its size and its old tail, as the
    // area should.
    expected.replace(0, phrase.size(), phrase);
    EXPECT_EQ(area, expected) << "after staging " << kScenarios[scenario - 1].name;
  }
}

// Every scenario's block of the report, one run per routine, in table order.
TEST(RunTable, HoldsOneRunPerScenarioAndRoutineInReportOrder) {
  // Asserted rather than expected, because the loops below index the table up to this count.
  ASSERT_EQ(std::size(RunTable), static_cast<std::size_t>(kScenarioCount) * kRoutineCount);
  std::size_t index = 0;
  for (std::int32_t scenario = 1; scenario <= kScenarioCount; ++scenario) {
    for (std::uint32_t routine = 0; routine < kRoutineCount; ++routine) {
      EXPECT_EQ(RunTable[index].scenario, scenario) << RunTable[index].label;
      EXPECT_NE(std::strstr(RunTable[index].label, kScenarios[scenario - 1].wording), nullptr)
          << RunTable[index].label;
      ++index;
    }
  }
}

TEST(RunTable, LabelsOfABlockShareOneLengthAndLeaveRoomForTheTail) {
  for (const ::Run& run : RunTable) {
    // The first run of the same scenario's block, found by position; this relies on the blocks
    // standing in scenario order with kRoutineCount runs each.
    const ::Run& first = RunTable[static_cast<std::size_t>(run.scenario - 1) * kRoutineCount];
    EXPECT_EQ(std::strlen(run.label), std::strlen(first.label)) << run.label;
    // sizeof gives the capacity of the label field, which must hold the text, its NUL and
    // kTextTail bytes more.
    EXPECT_GE(sizeof run.label, std::strlen(run.label) + 1 + kTextTail);
  }
}

TEST(Averaging, RoundsToTheNearestWithHalvesToEven) {
  struct Case {
    std::int64_t total;
    std::int64_t average;
  };
  // The divisor is 100,000, so a remainder of 50,000 is a half: 150,000 is 1.5 and goes up to 2,
  // 250,000 is 2.5 and goes down to 2. The extremes matter because the magnitude of INT64_MIN does
  // not fit in 64 signed bits.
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
  // Where long double is no wider than double, the reference would be inexact, so the test refuses
  // to compile there.
  static_assert(std::numeric_limits<long double>::digits >= 64);
  // The fixed seed gives the same totals in every run, so a failure can be repeated.
  std::mt19937_64 random(99);
  for (int round = 0; round < 200000; ++round) {
    std::int64_t total = static_cast<std::int64_t>(random());
    if (round % 3 == 0) total >>= random() % 63;  // small totals too
    // Division truncates toward zero, so 1,234,567 becomes 1,250,000 (12.5, to 12) and -1,234,567
    // becomes -1,150,000 (-11.5, to -12). Random totals would seldom hit a half by themselves.
    if (round % 5 == 0) total = total / kLoopCount * kLoopCount + kLoopCount / 2;  // exact halves
    const long double quotient = static_cast<long double>(total) / kLoopCount;
    ASSERT_EQ(DivideRoundingHalfToEven(total, kLoopCount), std::llrint(quotient)) << total;
  }
}

}  // namespace
