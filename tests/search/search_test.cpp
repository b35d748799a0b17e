// Tests every searcher, routine and peer alike, against the shared case table (windows that
// differ in one byte among them), against a naive search on random inputs, on tables that must
// be rebuilt in full on every call, on moves that end at the text's last byte and on the
// benchmark's own scenarios, each under its own contract (a floor answers -1 to all of them, and
// is checked for that and for reading only its text and pattern); and the shift tables that the
// routines build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/fixture.h"
#include "reference/occurrences.h"
#include "search/routines.h"
#include "search/shift_table.h"
#include "tests/search/search_harness.h"

namespace {

class EverySearcher : public testing::TestWithParam<Searcher> {
 protected:
  void SetUp() override {
    if (!RunsHere(GetParam())) GTEST_SKIP() << GetParam().name << " cannot run on this processor";
  }
};

std::string NameOf(const testing::TestParamInfo<Searcher>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Searchers, EverySearcher, testing::ValuesIn(kSearchers), NameOf);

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
    // A pattern shorter than the searcher searches for gets the answer its contract fixes.
    const std::int32_t expected = ContractAnswer(searcher, c.pattern.size(), c.expected);
    for (const std::string& failure :
         CheckEverywhere(searcher, Bytes(c.text), Bytes(c.pattern), c.start, expected)) {
      ADD_FAILURE() << failure;
    }
  }
}

// Every occurrence of the pattern found by `first`, a search for the first occurrence in the
// bytes it is given, as the every-occurrence loop drives every candidate of bmcompare.
template <typename First>
std::vector<std::int32_t> EveryOffset(std::span<const std::uint8_t> text,
                                      std::span<const std::uint8_t> pattern, const First& first) {
  std::vector<std::int32_t> offsets;
  EveryOccurrence(
      [&](const std::uint8_t* rest, std::uint32_t restLength) {
        const std::int32_t at = first(std::span<const std::uint8_t>(rest, restLength));
        if (at >= 0) offsets.push_back(static_cast<std::int32_t>(rest - text.data()) + at);
        return at;
      },
      text.data(), static_cast<std::uint32_t>(text.size()),
      static_cast<std::uint32_t>(pattern.size()));
  return offsets;
}

std::string Offsets(const std::vector<std::int32_t>& offsets) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string.
  std::string text = "{";
  for (const std::int32_t offset : offsets) {
    if (text.size() > 1) text += ' ';
    text += std::to_string(offset);
  }
  return text + "}";
}

TEST(SearchCaseTable, EveryOccurrenceAgreesWithNaiveSearch) {
  for (const EveryCase& c : kEveryCases) {
    const std::vector<std::int32_t> naive = EveryOffset(
        Bytes(c.text), Bytes(c.pattern),
        [&](std::span<const std::uint8_t> rest) { return NaiveSearch(rest, Bytes(c.pattern), 0); });
    EXPECT_EQ(naive, c.offsets) << "\"" << Printable(Bytes(c.pattern)) << "\" in \""
                                << Printable(Bytes(c.text)) << "\"";
  }
}

// Every occurrence, overlapping ones included, of the every-occurrence cases and of every case
// of the table, each search on the rest of the text placed right below the guard page above it
// (the pattern, for a block layout, right behind that rest): a searcher that skips an occurrence
// after a match, or stops after the first, misses an offset here. A floor finds none.
TEST_P(EverySearcher, FindsEveryOccurrenceStartingOneByteAfterTheLast) {
  const Searcher& searcher = GetParam();
  const auto check = [&](std::string_view text, std::string_view pattern,
                         std::vector<std::int32_t> expected) {
    if (pattern.size() < std::max<std::size_t>(searcher.shortestPattern, 1)) return;
    if (searcher.answer == SearchAnswer::kAlwaysMinusOne) expected.clear();
    const std::vector<std::int32_t> found =
        EveryOffset(Bytes(text), Bytes(pattern), [&](std::span<const std::uint8_t> rest) {
          return SearchAgainstUpperGuards(searcher, rest, Bytes(pattern), 0);
        });
    EXPECT_EQ(found, expected) << searcher.name << ": \"" << Printable(Bytes(pattern), 40)
                               << "\" in \"" << Printable(Bytes(text), 80) << "\" found "
                               << Offsets(found) << ", expected " << Offsets(expected);
  };
  for (const EveryCase& c : kEveryCases) check(c.text, c.pattern, c.offsets);
  for (const SearchCase& c : kSearchCases) {
    if (c.start != 0 || c.pattern.empty()) continue;
    check(c.text, c.pattern,
          EveryOffset(Bytes(c.text), Bytes(c.pattern), [&](std::span<const std::uint8_t> rest) {
            return NaiveSearch(rest, Bytes(c.pattern), 0);
          }));
  }
}

TEST_P(EverySearcher, AgreesWithNaiveSearchOnRandomInputs) {
  const Searcher& searcher = GetParam();
  RandomInputs inputs(20261222);
  for (std::uint32_t round = 0; round < 3000; ++round) {
    RandomInput input = inputs.Next({48, searcher.shortestPattern, 14, 4});
    if (!searcher.takesStart) input.start = 0;
    const std::int32_t expected = ContractAnswer(
        searcher, input.pattern.size(), NaiveSearch(input.text, input.pattern, input.start));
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
  const auto answer = [&](std::int32_t found) { return ContractAnswer(searcher, 4, found); };
  EXPECT_EQ(SearchAgainstUpperGuards(searcher, Bytes("qabcdwxyz"), Bytes("wxyz"), 0), answer(5));
  EXPECT_EQ(SearchAgainstUpperGuards(searcher, Bytes("qabcdwxyz"), Bytes("abcd"), 0), answer(1));

  for (std::uint32_t value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    if (byte == 'f' || byte == 'q' || (byte >= 'a' && byte <= 'd')) continue;
    const std::string earlier = byte + std::string(299, 'q');
    // The byte under the first window's last position, where Horspool looks, and the byte
    // just past it, where Quick Search looks.
    const std::string underLast = "fff" + std::string(1, byte) + "abcd";
    const std::string pastWindow = "ffff" + std::string(1, byte) + "abcd";
    for (const std::string& text : {underLast, pastWindow}) {
      ASSERT_EQ(SearchAgainstUpperGuards(searcher, Bytes(earlier), Bytes(earlier), 0),
                ContractAnswer(searcher, earlier.size(), 0));
      EXPECT_EQ(SearchAgainstUpperGuards(searcher, Bytes(text), Bytes("abcd"), 0),
                answer(static_cast<std::int32_t>(text.size()) - 4))
          << "text \"" << Printable(Bytes(text)) << "\"";
    }
  }
}

// Moves of every length a table can hold (1 to m+1) over texts of every length up to well past
// a few moves, so that some chain of moves ends exactly on the text's last byte, some one byte
// short of it and some with a move that would reach one byte past it. CheckEverywhere puts the
// text right against the guard page above it and right after the one below it, so a searcher
// whose bound lets one more move through, or whose first window starts before the text, faults.
// A text of one byte repeated makes every move the same: that byte's entry in either rule's table
// (the pattern's bytes and one it lacks).
TEST_P(EverySearcher, StopsItsMovesAtTheTextsLastByte) {
  const Searcher& searcher = GetParam();
  constexpr std::string_view kPatternBytes = "abcdef";
  for (std::uint32_t m = std::max(searcher.shortestPattern, 1u); m <= kPatternBytes.size(); ++m) {
    const std::string_view pattern = kPatternBytes.substr(0, m);
    std::string moveBytes(pattern);
    moveBytes += 'z';
    for (const char byte : moveBytes) {
      for (std::uint32_t n = 0; n <= m + 14; ++n) {
        const std::string text(n, byte);
        ExpectEverywhere(searcher, Bytes(text), Bytes(pattern), 0,
                         ContractAnswer(searcher, m, NaiveSearch(Bytes(text), Bytes(pattern), 0)));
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
              ContractAnswer(searcher, m, kScenarios[scenario - 1].expected))
        << "scenario " << scenario;
  }
}

// Both builds of the table module, each first run for another pattern: nothing may carry over.
TEST(ShiftTables, HoldEveryByteAtItsRightmostDistance) {
  using Build = void (*)(ShiftTable&, const std::uint8_t*, std::uint32_t);
  struct Case {
    const char* build;
    Build run;
    std::string_view pattern;
    std::uint32_t absent;  // the entry of every byte not listed
    std::vector<std::pair<char, std::uint32_t>> entries;
  };
  const Case cases[] = {
      // The last byte is not entered: 'b' at index 4 keeps its entry from index 1.
      {"Horspool", BuildHorspoolTable, "abcab", 5, {{'a', 1}, {'b', 3}, {'c', 2}}},
      {"Horspool", BuildHorspoolTable, "xab", 3, {{'x', 2}, {'a', 1}}},
      {"Horspool", BuildHorspoolTable, "aaaaaaaaa", 9, {{'a', 1}}},
      {"Horspool", BuildHorspoolTable, "a", 1, {}},
      // The last byte gets 1; a byte absent from the pattern moves past it by m+1.
      {"Quick Search", BuildQuickSearchTable, "abcab", 6, {{'a', 2}, {'b', 1}, {'c', 3}}},
      {"Quick Search", BuildQuickSearchTable, "abcd", 5, {{'a', 4}, {'b', 3}, {'c', 2}, {'d', 1}}},
      {"Quick Search", BuildQuickSearchTable, "a", 2, {{'a', 1}}},
  };
  for (const Case& c : cases) {
    alignas(16) ShiftTable table;
    const std::string earlier(20, 'z');
    c.run(table, Text(earlier.c_str()), 20);
    c.run(table, Bytes(c.pattern).data(), static_cast<std::uint32_t>(c.pattern.size()));
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
      std::uint32_t expected = c.absent;
      for (const auto& [entryByte, value] : c.entries) {
        if (static_cast<std::uint8_t>(entryByte) == byte) expected = value;
      }
      EXPECT_EQ(table[byte], expected)
          << c.build << " table of \"" << c.pattern << "\", byte " << byte;
    }
  }
}

// The routines of the Horspool rule build their table in the shared one, in full on every call,
// and leave the last pattern's table there.
TEST(SharedShiftTable, HoldsTheHorspoolTableOfTheLastCall) {
  alignas(16) ShiftTable expected;
  BuildHorspoolTable(expected, Text("abcab"), 5);
  for (const RoutineInfo& routine : kRoutines) {
    if (routine.shiftRule != ShiftRule::kHorspool) continue;
    EXPECT_EQ(routine.call(0, Text("xxxxxxxxxxxxxxxxxxxxq"), 21, Text("xxxxxxxxxxxxxxxxxxxq"), 20),
              1)
        << routine.name;
    EXPECT_EQ(routine.call(0, Text("xxabcab"), 7, Text("abcab"), 5), 2) << routine.name;
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(SharedShiftTable)))
        << routine.name;
  }
}

}  // namespace
