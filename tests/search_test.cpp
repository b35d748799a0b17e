// Tests every routine against the shared case table, against a naive search on random inputs,
// and on the benchmark's own four scenarios.
#include <gtest/gtest.h>

#include <cstdint>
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
    // A pattern shorter than the routine searches for gets the answer its contract fixes.
    const std::int32_t expected =
        c.pattern.size() < searcher.shortestPattern ? searcher.shortPatternAnswer : c.expected;
    for (const std::string& failure :
         CheckEverywhere(searcher, Bytes(c.text), Bytes(c.pattern), c.start, expected)) {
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

// Every call builds its table in full. A table kept from the call before, because that call had
// the same addresses and length (as every call of a timed run has), moves by the old pattern's
// entries. An entry that the fill misses keeps the move of the earlier pattern, which put that
// byte 299 bytes before its end. Either one jumps past the occurrence.
TEST_P(EverySearcher, BuildsItsWholeTableAfreshOnEveryCall) {
  const Searcher& searcher = GetParam();
  EXPECT_EQ(SearchAgainstUpperGuards(searcher, Bytes("qabcdwxyz"), Bytes("wxyz"), 0), 5);
  EXPECT_EQ(SearchAgainstUpperGuards(searcher, Bytes("qabcdwxyz"), Bytes("abcd"), 0), 1);

  for (std::uint32_t value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    if (byte == 'f' || byte == 'q' || (byte >= 'a' && byte <= 'd')) continue;
    const std::string earlier = byte + std::string(299, 'q');
    // The byte under the first window's last position, where Horspool looks, and the byte
    // just past it, where Quick Search looks.
    const std::string underLast = "fff" + std::string(1, byte) + "abcd";
    const std::string pastWindow = "ffff" + std::string(1, byte) + "abcd";
    for (const std::string& text : {underLast, pastWindow}) {
      ASSERT_EQ(SearchAgainstUpperGuards(searcher, Bytes(earlier), Bytes(earlier), 0), 0);
      EXPECT_EQ(SearchAgainstUpperGuards(searcher, Bytes(text), Bytes("abcd"), 0),
                static_cast<std::int32_t>(text.size()) - 4)
          << "text \"" << Printable(Bytes(text)) << "\"";
    }
  }
}

// Long patterns, whose windows take several passes of an unrolled group compare, with one byte
// wrong in turn at every position: the window alone is never reported, and followed by the
// pattern the move it makes does not pass the occurrence. The wrong byte is either absent from
// the pattern or the pattern's next byte, so the move comes from a real table entry.
// CheckEverywhere puts each window at every address remainder.
TEST_P(EverySearcher, NeverReportsALongWindowThatDiffersInOneByte) {
  const Searcher& searcher = GetParam();
  for (std::uint32_t m : {16u, 17u, 18u, 19u, 33u, 59u}) {
    // Distinct bytes, half of them above 0x7F; 0x00 is not among them.
    std::vector<std::uint8_t> pattern(m);
    for (std::uint32_t index = 0; index < m; ++index) {
      pattern[index] = static_cast<std::uint8_t>(11 + 37 * index);
    }
    for (std::uint32_t position = 0; position < m; ++position) {
      for (std::uint8_t wrong : {std::uint8_t{0}, pattern[(position + 1) % m]}) {
        std::vector<std::uint8_t> text = pattern;
        text[position] = wrong;
        ExpectEverywhere(searcher, text, pattern, 0, -1);
        text.insert(text.end(), pattern.begin(), pattern.end());
        ExpectEverywhere(searcher, text, pattern, 0, NaiveSearch(text, pattern, 0));
      }
    }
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
