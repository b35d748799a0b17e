// Tests every routine against the shared case table, against a naive search on random inputs,
// and on the benchmark's own four scenarios.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/fixture.h"
#include "tests/search_harness.h"

namespace {

class EverySearcher : public testing::TestWithParam<Searcher> {};

std::string NameOf(const testing::TestParamInfo<Searcher>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Routines, EverySearcher, testing::ValuesIn(kSearchers), NameOf);

TEST(SearchCaseTable, ExpectedResultsAgreeWithNaiveSearch) {
  for (const SearchCase& c : kSearchCases) {
    EXPECT_EQ(NaiveSearch(Bytes(c.text), Bytes(c.pattern), c.start), c.expected)
        << "text \"" << Printable(Bytes(c.text)) << "\" pattern \"" << Printable(Bytes(c.pattern))
        << "\" start " << c.start;
  }
}

TEST_P(EverySearcher, FindsEveryCaseOfTheTableInEveryPlacement) {
  const Searcher& searcher = GetParam();
  for (const SearchCase& c : kSearchCases) {
    if (c.start != 0 && !searcher.takesStart) continue;
    if (c.pattern.size() < searcher.shortestPattern) continue;
    for (const std::string& failure :
         CheckEverywhere(searcher, Bytes(c.text), Bytes(c.pattern), c.start, c.expected)) {
      ADD_FAILURE() << failure;
    }
  }
}

// Small alphabets make near misses and overlapping occurrences common; half of the patterns are
// cut from the text so that most searches do find something.
TEST_P(EverySearcher, AgreesWithNaiveSearchOnRandomInputs) {
  const Searcher& searcher = GetParam();
  std::mt19937 generator(20261222);
  auto random = [&generator](std::uint32_t bound) {
    return static_cast<std::uint32_t>(generator() % bound);
  };
  for (std::uint32_t round = 0; round < 3000; ++round) {
    const std::uint32_t alphabet = 2 + round % 4;
    const std::uint32_t n = random(48);
    const std::uint32_t m = searcher.shortestPattern + random(14);
    std::vector<std::uint8_t> text(n);
    for (std::uint8_t& byte : text) byte = static_cast<std::uint8_t>('a' + random(alphabet));
    std::vector<std::uint8_t> pattern(m);
    if (n >= m && random(2) == 0) {
      const std::uint32_t from = random(n - m + 1);
      std::copy_n(text.data() + from, m, pattern.data());
    } else {
      for (std::uint8_t& byte : pattern) byte = static_cast<std::uint8_t>('a' + random(alphabet));
    }
    const std::int32_t start = searcher.takesStart ? static_cast<std::int32_t>(random(n + 2)) : 0;
    const std::int32_t expected = NaiveSearch(text, pattern, start);
    const std::vector<std::string> failures =
        CheckEverywhere(searcher, text, pattern, start, expected);
    ASSERT_TRUE(failures.empty()) << failures.front();
  }
}

TEST_P(EverySearcher, FindsTheBenchmarkPhrasesInTheCorpus) {
  const Searcher& searcher = GetParam();
  constexpr std::int32_t kExpected[kScenarioCount] = {111, 19384, 29621, -1};
  for (std::int32_t scenario = 1; scenario <= kScenarioCount; ++scenario) {
    StagePattern(scenario);
    const std::uint32_t m = kPhrases[scenario - 1].length;
    EXPECT_EQ(searcher.search(0, Corpus, kCorpusSize, PatternArea, m), kExpected[scenario - 1])
        << "scenario " << scenario;
  }
}

}  // namespace
