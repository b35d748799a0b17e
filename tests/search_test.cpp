// Tests every routine against the shared case table, against a naive search on random inputs,
// and on the benchmark's own four scenarios.
#include <gtest/gtest.h>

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

TEST_P(EverySearcher, AgreesWithNaiveSearchOnRandomInputs) {
  const Searcher& searcher = GetParam();
  RandomInputs inputs(20261222);
  for (std::uint32_t round = 0; round < 3000; ++round) {
    RandomInput input = inputs.Next({48, searcher.shortestPattern, 14, 4});
    if (!searcher.takesStart) input.start = 0;
    const std::int32_t expected = NaiveSearch(input.text, input.pattern, input.start);
    const std::vector<std::string> failures =
        CheckEverywhere(searcher, input.text, input.pattern, input.start, expected);
    ASSERT_TRUE(failures.empty()) << failures.front();
  }
}

TEST_P(EverySearcher, FindsTheBenchmarkPhrasesInTheCorpus) {
  const Searcher& searcher = GetParam();
  for (std::int32_t scenario = 1; scenario <= kScenarioCount; ++scenario) {
    StagePattern(scenario);
    const std::uint32_t m = kPhrases[scenario - 1].length;
    EXPECT_EQ(searcher.call(0, Corpus, kCorpusSize, PatternArea, m),
              kScenarios[scenario - 1].expected)
        << "scenario " << scenario;
  }
}

}  // namespace
