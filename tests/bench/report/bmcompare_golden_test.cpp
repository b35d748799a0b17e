// Both summaries as a user reads them, whole, from fixed figures put straight into the result
// store: every column width, heading, mark, split of a wide table and count of the text is
// compared at once with the golden text below, so a layout fault anywhere shows as a diff.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/scenarios.h"
#include "bench/measure/results.h"
#include "bench/report/cache_sizes.h"
#include "bench/report/crossover_table.h"
#include "bench/report/scenario_summary.h"
#include "bench/report/sweep_summary.h"
#include "bench/report/table_text.h"
#include "tests/bench/promised_widths.h"

namespace {

// A row that is never run: the summaries read only its name, kind, class and answer.
Candidate Row(const char* name, CandidateKind kind, const char* baseline, SearchAnswer answer) {
  return {name, kind, baseline, 1, answer, std::nullopt, nullptr};
}

// A vector search's row: a leader that reads every byte, as peers.h's row says.
Candidate VectorSearch(const char* name) {
  Candidate row = Row(name, CandidateKind::kLeader, nullptr, SearchAnswer::kSearchResult);
  row.vectorSearch = true;
  return row;
}

void Put(ResultStore& store, const Candidate& candidate, const Cell& cell, double ticks,
         double cv = -1) {
  Result& result = *store.Named(store.Add(candidate, cell));
  result.reported = true;
  result.measured = true;
  result.ticks = ticks;
  result.ticksPerByte = ticks / static_cast<double>(cell.text->n);
  result.cv = cv;
}

std::shared_ptr<CellText> TextOf(const std::string& bytes) {
  auto text = std::make_shared<CellText>();
  text->block.assign(bytes.begin(), bytes.end());
  text->n = static_cast<std::uint32_t>(bytes.size());
  text->block.resize(text->block.size() + 64);
  return text;
}

// One scenario cell of the user's text.
Cell ScenarioCell(const char* name, const std::shared_ptr<CellText>& text, std::string pattern) {
  Cell cell;
  cell.name = name;
  cell.where = name;
  cell.text = text;
  cell.m = static_cast<std::uint32_t>(pattern.size());
  cell.patterns.push_back(PatternIn(*text, std::move(pattern)));
  cell.set = cell.patterns.front().expected < 0 ? PatternSet::kAbsent : PatternSet::kFound;
  return cell;
}

// Every line of `text` from `from` on within `width` columns; each wider one is named.
void ExpectLinesWithin(const std::string& text, std::size_t width, std::size_t from = 0) {
  std::istringstream lines(text.substr(from));
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), width) << "wider than " << width << ": " << line;
  }
}

TEST(Golden, TheScenarioSummaryFromFixedFigures) {
  const std::vector<Candidate> candidates = {
      Row("BMX", CandidateKind::kRoutine, "textbook", SearchAnswer::kSearchResult),
      Row("textbook", CandidateKind::kTextbook, nullptr, SearchAnswer::kSearchResult),
      Row("chain", CandidateKind::kFloor, "textbook", SearchAnswer::kAlwaysMinusOne),
      Row(kReferenceName, CandidateKind::kLibrary, nullptr, SearchAnswer::kSearchResult),
  };
  ScenarioCells set;
  set.textSource = "known.txt";
  const auto text = TextOf("abcabcxyz and some more text to search in");
  set.cells = {ScenarioCell("p1", text, "abc"), ScenarioCell("p2", text, "search"),
               ScenarioCell("p3", text, "absent"), ScenarioCell("p4", text, "zz"),
               ScenarioCell("p5", text, "x")};
  ResultStore store;
  const double figures[][4] = {
      // BMX, textbook, chain (absent only), reference
      {50, 100, 0, 110},
      {1234567, 2000000, 0, 1000000},
      {90, 100, 45, 80},
      // a figure of 10^8 ticks and more is shown in millions
      {2.5e11, 123456789, 7, 100000000},
      {30, 31, 0, 40},
  };
  for (std::size_t at = 0; at < set.cells.size(); ++at) {
    for (std::size_t row = 0; row < candidates.size(); ++row) {
      if (RunsIn(candidates[row], set.cells[at])) {
        Put(store, candidates[row], set.cells[at], figures[at][row], row == 2 ? 0.08 : 0.01);
      }
    }
  }
  std::ostringstream out;
  PrintSummary(out, store, candidates, set);
  const char* const golden = R"(
bmcompare summary: median ticks per call, and the ratio to std::bmh_per_call

                                    p1              p2              p3              p4
candidate                  ticks ratio     ticks ratio     ticks ratio     ticks ratio
BMX                           50 0.45x   1234567 1.23x        90 1.12x   250000M >999x
textbook                     100 0.91x   2000000 2.00x       100 1.25x      123M 1.23x
chain                        n/a             n/a              45 0.56x~        7 0.00x~
std::bmh_per_call            110 1.00x   1000000 1.00x        80 1.00x      100M 1.00x

                                    p5   bar
candidate                  ticks ratio   # = 0.2x
BMX                           30 0.75x   ####
textbook                      31 0.78x   ####
chain                        n/a
std::bmh_per_call             40 1.00x   #####

Each against the textbook search of its class

candidate / baseline: ratio                  p1        p2        p3
BMX / textbook                            0.50x     0.62x     0.90x
chain / textbook                            n/a       n/a     0.45x~

candidate / baseline: ratio                  p4        p5
BMX / textbook                            >999x     0.97x
chain / textbook                          0.00x~      n/a

ticks: time-stamp-counter ticks per call, a constant-rate clock rather than core
  cycles; median over the repetitions. ratio: ticks / the reference's (or the
  class baseline's) ticks in the same scenario. ~: the coefficient of variation
  of either side's ticks is above 5 %, so the ratio may be off by more than 2 %.
  bar: the ratio of the last column of times, one # per 0.2x, > past 2x.
  std::bmh / std::bm: std::boyer_moore_horspool_searcher /
  std::boyer_moore_searcher, per_call: built inside every timed call, prebuilt:
  built once outside the timing. n/a: the answer is fixed by the candidate's
  contract (a pattern too short for it), or a skip chain outside a not-found
  scenario. FAILED: a wrong result, or a candidate left out by its proof; see
  the errors above. -: not run. checked: a pattern longer than the text, its
  answer checked and its time not compared.
Largest coefficient of variation of ticks: 8.0% (chain/p3).
Text: known.txt, 41 bytes.
  p1: 3 bytes, expected 0, "abc"
  p2: 6 bytes, expected 32, "search"
  p3: 6 bytes, expected -1, "absent"
  p4: 2 bytes, expected -1, "zz"
  p5: 1 byte, expected 6, "x"
)";
  EXPECT_EQ(out.str(), golden);
  // The main table's rows of four scenarios and a bar are the only lines past the summary's
  // width: the class table and the legend after them keep to it.
  ExpectLinesWithin(out.str(), kPromisedWidestLine);
  ExpectLinesWithin(out.str(), kPromisedSummaryWidth, out.str().find("\nEach against"));
}

// The size tables' opening names this machine's caches in the largest binary unit that divides
// each size, and says where the system gave none.
TEST(Golden, TheSizeTablesNameTheCachesInBinaryUnits) {
  struct Case {
    CacheSizes caches;
    const char* named;
  };
  const Case cases[] = {
      {{48 << 10, 2 << 20, 30 << 20}, "L1d 48 KiB, L2 2 MiB, L3 30 MiB"},
      {{1280 << 10, 1000, 0}, "L1d 1280 KiB, L2 1000 bytes, L3 unknown"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    PrintSizeTables(out, ResultStore(), {}, {}, c.caches);
    // The sentence as one line: Wrapped breaks it where the columns end.
    std::string sentence;
    for (const char byte : out.str()) {
      const char read = byte == '\n' ? ' ' : byte;
      if (read == ' ' && !sentence.empty() && sentence.back() == ' ') continue;
      sentence += read;
    }
    EXPECT_NE(sentence.find(c.named), std::string::npos) << out.str();
  }
}

// A sweep of two families at more lengths than one table holds, so both the family tables and
// the class tables are split, with a filtered-out cell, a failed one and a routine slower than
// its class's search.
TEST(Golden, TheSweepSummaryFromAScriptedStore) {
  const std::vector<Candidate> candidates = {
      Row("BMX", CandidateKind::kRoutine, "textbook", SearchAnswer::kSearchResult),
      Row("BMY", CandidateKind::kRoutine, "textbook", SearchAnswer::kSearchResult),
      Row("textbook", CandidateKind::kTextbook, nullptr, SearchAnswer::kSearchResult),
      Row("chain", CandidateKind::kFloor, "textbook", SearchAnswer::kAlwaysMinusOne),
      Row("library", CandidateKind::kLibrary, nullptr, SearchAnswer::kSearchResult),
  };
  std::vector<Cell> cells;
  const std::vector<std::string> families = {"first", "second"};
  for (const std::string& family : families) {
    const auto text = TextOf(std::string(64, 'a') + "bcd" + std::string(61, 'a'));
    for (std::uint32_t m = 1; m <= 11; ++m) {
      for (const PatternSet set : {PatternSet::kFound, PatternSet::kAbsent}) {
        Cell cell;
        cell.family = family;
        cell.m = m;
        cell.set = set;
        cell.text = text;
        cell.patterns.push_back(
            PatternIn(*text, std::string(m, set == PatternSet::kFound ? 'a' : 'z')));
        NameSweepCell(cell);
        cells.push_back(std::move(cell));
      }
    }
  }
  ResultStore store;
  const double base[] = {2.0, 3.0, 2.9, 1.0, 5.0};
  for (const Cell& cell : cells) {
    const bool absent = cell.set == PatternSet::kAbsent;
    for (std::size_t row = 0; row < candidates.size(); ++row) {
      const Candidate& candidate = candidates[row];
      if (!RunsIn(candidate, cell)) continue;
      const std::string name = BenchmarkName(candidate, cell);
      if (name == "library/first/m3/absent") continue;  // filtered out
      Result& result = *store.Named(store.Add(candidate, cell));
      result.reported = true;
      if (name == "BMY/second/m5/found") {
        result.failed = true;
        result.error = "BMY in second, m 5, found pattern 0 returned 7, expected 0";
        continue;
      }
      result.measured = true;
      // Each candidate's figure grows with m at its own rate; BMX wins short patterns, the
      // library long ones.
      const double perByte = base[row] * (1 + 0.1 * cell.m * (row == 4 ? -0.5 : 1)) *
                             (absent ? 1.5 : 1) * (cell.family == "second" ? 0.5 : 1);
      result.ticksPerByte = perByte;
      result.ticks = perByte * static_cast<double>(cell.patterns.front().bytesSearched);
    }
  }
  std::ostringstream out;
  TickLength tick;
  tick.nanoseconds = 0.5;
  tick.intervalNanoseconds = 5000000;
  PrintSweepSummary(out, store, candidates, cells, tick);
  const char* const golden = R"(
bmcompare sweep summary: median ticks per byte the search must look at, by
pattern length m; * marks the fastest search of each m

first, absent               m1      m2      m3      m4      m5      m6
BMX                       3.30*   3.60*   3.90*   4.20*   4.50*   4.80*
BMY                       4.95    5.40    5.85    6.30    6.75    7.20
textbook                  4.79    5.22    5.66    6.09    6.52    6.96
chain                     1.65    1.80    1.95    2.10    2.25    2.40
library                   7.12    6.75       -    6.00    5.62    5.25

first, absent               m7      m8      m9     m10     m11
BMX                       5.10    5.40    5.70    6.00    6.30
BMY                       7.65    8.10    8.55    9.00    9.45
textbook                  7.40    7.83    8.27    8.70    9.13
chain                     2.55    2.70    2.85    3.00    3.15
library                   4.87*   4.50*   4.12*   3.75*   3.38*

first, found                m1      m2      m3      m4      m5      m6
BMX                       2.20*   2.40*   2.60*   2.80*   3.00*   3.20*
BMY                       3.30    3.60    3.90    4.20    4.50    4.80
textbook                  3.19    3.48    3.77    4.06    4.35    4.64
library                   4.75    4.50    4.25    4.00    3.75    3.50

first, found                m7      m8      m9     m10     m11
BMX                       3.40    3.60    3.80    4.00    4.20
BMY                       5.10    5.40    5.70    6.00    6.30
textbook                  4.93    5.22    5.51    5.80    6.09
library                   3.25*   3.00*   2.75*   2.50*   2.25*

second, absent              m1      m2      m3      m4      m5      m6
BMX                       1.65*   1.80*   1.95*   2.10*   2.25*   2.40*
BMY                       2.48    2.70    2.93    3.15    3.38    3.60
textbook                  2.39    2.61    2.83    3.04    3.26    3.48
chain                    0.825   0.900   0.975    1.05    1.12    1.20
library                   3.56    3.38    3.19    3.00    2.81    2.62

second, absent              m7      m8      m9     m10     m11
BMX                       2.55    2.70    2.85    3.00    3.15
BMY                       3.83    4.05    4.27    4.50    4.73
textbook                  3.70    3.92    4.13    4.35    4.57
chain                     1.28    1.35    1.42    1.50    1.58
library                   2.44*   2.25*   2.06*   1.88*   1.69*

second, found               m1      m2      m3      m4      m5      m6
BMX                       1.10*   1.20*   1.30*   1.40*   1.50*   1.60*
BMY                       1.65    1.80    1.95    2.10  FAILED    2.40
textbook                  1.59    1.74    1.89    2.03    2.17    2.32
library                   2.38    2.25    2.12    2.00    1.88    1.75

second, found               m7      m8      m9     m10     m11
BMX                       1.70    1.80    1.90    2.00    2.10
BMY                       2.55    2.70    2.85    3.00    3.15
textbook                  2.47    2.61    2.75    2.90    3.04
library                   1.62*   1.50*   1.38*   1.25*   1.12*

Each against the textbook search of its class: the median over the rounds of the
ratio of their ticks in a round. ! marks a routine slower than its class's
search by more than 2 % beyond the noise (the ratio's 90 % lower bound is), ?
one whose median ratio is that much slower but whose bound is not: no verdict; ~
a ratio the noise could move by more than 2 %

first, absent                              m1      m2      m3      m4
BMX / textbook                          0.69x   0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!  1.03x!
chain / textbook                        0.34x   0.34x   0.34x   0.34x

first, absent                              m5      m6      m7      m8
BMX / textbook                          0.69x   0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!  1.03x!
chain / textbook                        0.34x   0.34x   0.34x   0.34x

first, absent                              m9     m10     m11
BMX / textbook                          0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!
chain / textbook                        0.34x   0.34x   0.34x

first, found                               m1      m2      m3      m4
BMX / textbook                          0.69x   0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!  1.03x!

first, found                               m5      m6      m7      m8
BMX / textbook                          0.69x   0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!  1.03x!

first, found                               m9     m10     m11
BMX / textbook                          0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!

second, absent                             m1      m2      m3      m4
BMX / textbook                          0.69x   0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!  1.03x!
chain / textbook                        0.34x   0.34x   0.34x   0.34x

second, absent                             m5      m6      m7      m8
BMX / textbook                          0.69x   0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!  1.03x!
chain / textbook                        0.34x   0.34x   0.34x   0.34x

second, absent                             m9     m10     m11
BMX / textbook                          0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!
chain / textbook                        0.34x   0.34x   0.34x

second, found                              m1      m2      m3      m4
BMX / textbook                          0.69x   0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!  1.03x!

second, found                              m5      m6      m7      m8
BMX / textbook                          0.69x   0.69x   0.69x   0.69x
BMY / textbook                         FAILED   1.03x!  1.03x!  1.03x!

second, found                              m9     m10     m11
BMX / textbook                          0.69x   0.69x   0.69x
BMY / textbook                          1.03x!  1.03x!  1.03x!

Rank over the 44 cells of this run: the geometric mean of each search's ticks
over the fastest search's in the same cell (1.00: fastest everywhere), and the
cells it was fastest in

rank  candidate                geomean  cells won
   1  BMX                         1.16    24 of 44
   2  library                     1.25    20 of 43
   3  textbook                    1.68     0 of 44
   4  BMY                         1.75     0 of 43

ticks: time-stamp-counter ticks, a constant-rate clock rather than core cycles.
  A cell's figure is the median over its rounds of all K patterns' ticks per
  call over the bytes they must look at (the text up to the first occurrence's
  end, or all of it; all of it for every occurrence, each search starting again
  one byte after the last occurrence, with the bytes of text per occurrence
  below). n/a: no pattern of the set at that m, a pattern too short for the
  candidate's contract, or a floor outside absent. FAILED: a wrong result, or a
  candidate left out by its proof; see the errors above. -: not run. The floor
  chain is not a search: never marked, never ranked.
  a tick is 0.5 ns on this machine (the time-stamp counter against the wall
  clock over 5 ms); 1 tick per byte is 2.00 GB/s, and the result file's
  bytes_per_second is each cell's rate.
)";
  EXPECT_EQ(out.str(), golden);
  // No table of the sweep is wider than the summary.
  ExpectLinesWithin(out.str(), kPromisedSummaryWidth);
}

// The every-occurrence set from a scripted store: each family table ends with how often its
// patterns occur, and from the two planted densities each search's ticks per occurrence is the
// difference of its ticks per byte over the difference of the occurrences per byte, the cost
// of reading the text cancelled out (32 ticks an occurrence for BMX, 4 for the library, on a
// cost of 0.5 ticks a byte for both); a search without both figures shows none.
TEST(Golden, TheEveryOccurrenceTablesAndWhatAnOccurrenceCosts) {
  const std::vector<Candidate> candidates = {
      Row("BMX", CandidateKind::kRoutine, nullptr, SearchAnswer::kSearchResult),
      Row("library", CandidateKind::kLibrary, nullptr, SearchAnswer::kSearchResult),
      Row("other", CandidateKind::kLibrary, nullptr, SearchAnswer::kSearchResult),
  };
  const double perOccurrence[] = {32, 4, 10};
  std::vector<Cell> cells;
  for (const std::uint32_t every : {64u, 1024u}) {
    for (const std::uint32_t m : {2u, 4u}) {
      Cell cell;
      cell.family = "planted" + std::to_string(every);
      cell.m = m;
      cell.set = PatternSet::kEvery;
      cell.plantEvery = every;
      cell.text = TextOf(std::string(4096, 'a'));
      const std::string pattern = std::string("wxyz").substr(0, m);
      Plant(*cell.text, every, pattern);
      cell.patterns.push_back(EveryPatternIn(*cell.text, pattern));
      NameSweepCell(cell);
      cells.push_back(std::move(cell));
    }
  }
  ResultStore store;
  for (const Cell& cell : cells) {
    for (std::size_t row = 0; row < candidates.size(); ++row) {
      if (row == 2 && cell.m == 4 && cell.plantEvery == 64) continue;  // filtered out
      Put(store, candidates[row], cell,
          (0.5 + perOccurrence[row] / cell.plantEvery) * static_cast<double>(cell.text->n));
    }
  }
  std::ostringstream out;
  PrintSweepSummary(out, store, candidates, cells, TickLength{});
  const std::string summary = out.str();
  const char* const dense = R"(
planted64, every            m2      m4
BMX                       1.00    1.00
library                  0.562*  0.562*
other                    0.656       -
bytes per occurrence      64.0    64.0
)";
  EXPECT_NE(summary.find(dense), std::string::npos) << summary;
  const char* const costs = R"(
What an occurrence costs: each search's ticks per occurrence, from the
every-occurrence cells of planted64 (an occurrence every 64.0 bytes) and
planted1024 (every 1024 bytes): the difference of their ticks per byte over the
difference of their occurrences per byte, so that the cost of reading the text
cancels out. A search that builds its table in every call pays for it at every
occurrence; a prebuilt one (_prebuilt) built it once.

ticks per occurrence        m2      m4
BMX                       32.0    32.0
library                   4.00    4.00
other                     10.0       -
)";
  EXPECT_NE(summary.find(costs), std::string::npos) << summary;
}

// The crossover legend names the vector searches by kVectorSearchPrefix: every candidate whose
// row makes it one must carry the prefix, or the legend would leave it out.
TEST(Golden, TheCrossoverLegendNamesEveryVectorSearch) {
  bool any = false;
  for (const Candidate& candidate : Candidates()) {
    if (!candidate.vectorSearch) continue;
    any = true;
    EXPECT_TRUE(std::string_view(candidate.name).starts_with(kVectorSearchPrefix))
        << candidate.name;
  }
  EXPECT_TRUE(any) << "no candidate is a vector search";
}

// The crossover table from a scripted store: the routines' best against the vector searches'
// best in each cell, a win at a short m that a loss above it cancels, a filtered-out vector
// search and a failed routine left out of their cells, faster rows of other kinds (a textbook
// search, the byte-scan floor, a library) counting for neither side, and a family with no
// figure.
TEST(Golden, TheCrossoverTableFromAScriptedStore) {
  const std::vector<Candidate> candidates = {
      Row("BMX", CandidateKind::kRoutine, "textbook", SearchAnswer::kSearchResult),
      Row("BMY", CandidateKind::kRoutine, "textbook", SearchAnswer::kSearchResult),
      Row("textbook", CandidateKind::kTextbook, nullptr, SearchAnswer::kSearchResult),
      VectorSearch("simd_pair"),
      VectorSearch("simd_pair_avx2"),
      Row("byte_scan", CandidateKind::kFloor, nullptr, SearchAnswer::kAlwaysMinusOne),
      Row("library", CandidateKind::kLibrary, nullptr, SearchAnswer::kSearchResult),
      // A loaded searcher named like a vector search is not one of them: its row says none.
      Row("simd_pair_mine", CandidateKind::kLoaded, nullptr, SearchAnswer::kSearchResult),
  };
  constexpr double kNone = 0;     // no result: filtered out
  constexpr double kFailed = -1;  // a wrong answer
  struct Script {
    const char* family;
    PatternSet set;
    std::uint32_t m;
    double ticks[8];  // in the order of `candidates`
  };
  constexpr PatternSet kAbsent = PatternSet::kAbsent;
  constexpr PatternSet kFound = PatternSet::kFound;
  const Script scripts[] = {
      // BMX  BMY  textbook  simd_pair  simd_pair_avx2  byte_scan  library  simd_pair_mine
      {"first", kAbsent, 2, {5, 6, 0.5, 8, 10, 1, 0.5, 0.1}},
      {"first", kAbsent, 4, {12, 9, 0.5, 7, 6, 1, 0.5, 0.1}},
      {"first", kAbsent, 8, {5, 4, 0.5, 7, 5, 1, 0.5, 0.1}},
      {"first", kAbsent, 16, {2, 3, 0.5, 6, 5, 1, 0.5, 0.1}},
      {"first", kFound, 2, {1, 2, 0.5, 3, 3, 0, 0.5, 0.1}},
      {"first", kFound, 4, {1, 2, 0.5, 3, 3, 0, 0.5, 0.1}},
      {"first", kFound, 8, {1, 2, 0.5, 3, 3, 0, 0.5, 0.1}},
      {"first", kFound, 16, {6, 7, 0.5, 9, 5, 0, 0.5, 0.1}},
      {"second", kAbsent, 2, {9, 9, 1, 3, 2, 1, 1, 0.1}},
      {"second", kAbsent, 4, {9, 9, 1, 3, 2, 1, 1, 0.1}},
      {"second", kAbsent, 8, {4, 6, 1, 5, 3, 1, 1, 0.1}},
      {"second", kAbsent, 16, {3, 6, 1, 4, kNone, 1, 1, 0.1}},
      {"second", kFound, 2, {9, kFailed, 1, 3, 2, 0, 1, 0.1}},
      {"second", kFound, 4, {2, 1, 1, 3, 2, 0, 1, 0.1}},
      {"second", kFound, 8, {2, 1, 1, 3, 2, 0, 1, 0.1}},
      {"second", kFound, 16, {2, 1, 1, 3, 2, 0, 1, 0.1}},
      {"third", kAbsent, 2, {kNone, kNone, 1, kNone, kNone, 1, 1, 0.1}},
      {"third", kFound, 2, {1, 1, 1, kNone, kNone, 0, 1, 0.1}},
  };
  const auto text = TextOf(std::string(64, 'a'));
  std::vector<Cell> cells;
  cells.reserve(std::size(scripts));
  for (const Script& script : scripts) {
    Cell cell;
    cell.family = script.family;
    cell.m = script.m;
    cell.set = script.set;
    cell.text = text;
    cell.patterns.push_back(
        PatternIn(*text, std::string(script.m, script.set == kFound ? 'a' : 'z')));
    NameSweepCell(cell);
    cells.push_back(std::move(cell));
  }
  ResultStore store;
  for (std::size_t at = 0; at < cells.size(); ++at) {
    for (std::size_t row = 0; row < candidates.size(); ++row) {
      const double ticks = scripts[at].ticks[row];
      if (ticks == kNone || !RunsIn(candidates[row], cells[at])) continue;
      if (ticks == kFailed) {
        Result& result = *store.Named(store.Add(candidates[row], cells[at]));
        result.reported = true;
        result.failed = true;
        continue;
      }
      Put(store, candidates[row], cells[at], ticks);
    }
  }
  std::ostringstream out;
  PrintCrossoverTable(out, store, candidates, cells);
  const char* const golden = R"(
Where skipping starts to beat scanning: per family and set, the smallest m from
which the fastest routine beats the fastest vector search (simd_pair*) at that m
and every longer one, those two searches there and the ratio of their ticks.
none: the vector search wins at the longest m. -: no m with figures of both.

family, set             from m  routine        vector search  ratio
first, absent                8  BMY            simd_pair_avx2 0.80x
first, found              none
second, absent              16  BMX            simd_pair      0.75x
second, found                4  BMY            simd_pair_avx2 0.50x
third, absent                -
third, found                 -
)";
  EXPECT_EQ(out.str(), golden);
  ExpectLinesWithin(out.str(), kPromisedSummaryWidth);

  // The sweep's summary prints it after its rank table; a run without a vector search has none.
  std::ostringstream summary;
  PrintSweepSummary(summary, store, candidates, cells, TickLength{});
  EXPECT_NE(summary.str().find(std::string(golden) + "\nticks: "), std::string::npos)
      << summary.str();
  std::ostringstream withoutVector;
  PrintCrossoverTable(withoutVector, store, {candidates[0], candidates[2]}, cells);
  EXPECT_EQ(withoutVector.str(), "");
}

// The widest labels a run can have: a candidate name as long as a loaded searcher's may be, its
// class search beside it, and a family named after a long text file, with the widest cells (a
// failure, a figure of 10^7 ticks per byte) side by side. The long family name stands on its
// own line above its table's column heads and its crossover row; every line keeps to the
// summary's width and every cell stays apart from its neighbour.
TEST(Golden, TheWidestLabelsKeepTheSummaryWidth) {
  const std::vector<Candidate> candidates = {
      Row("a_routine_named_longest", CandidateKind::kRoutine, "quick_search",
          SearchAnswer::kSearchResult),
      Row("quick_search", CandidateKind::kTextbook, nullptr, SearchAnswer::kSearchResult),
      VectorSearch("simd_pair"),
  };
  ASSERT_EQ(std::string_view(candidates[0].name).size(), kLongestCandidateName);
  const auto text = TextOf(std::string(64, 'a'));
  std::vector<Cell> cells;
  for (const std::uint32_t m : {2u, 4u}) {
    Cell cell;
    cell.family = "the-users-text-file-with-a-long-name";
    cell.m = m;
    cell.set = PatternSet::kAbsent;
    cell.text = text;
    cell.patterns.push_back(PatternIn(*text, std::string(m, 'z')));
    NameSweepCell(cell);
    cells.push_back(std::move(cell));
  }
  ResultStore store;
  Put(store, candidates[0], cells[0], 64 * 12345678.0);
  Result& failed = *store.Named(store.Add(candidates[0], cells[1]));
  failed.reported = true;
  failed.failed = true;
  for (const Cell& cell : cells) {
    Put(store, candidates[1], cell, 64 * 2.0);
    Put(store, candidates[2], cell, 64 * 1.0);
  }
  std::ostringstream out;
  PrintSweepSummary(out, store, candidates, cells, TickLength{});
  const std::string family = R"(
the-users-text-file-with-a-long-name, absent
                            m2      m4
a_routine_named_longest 12346k  FAILED
quick_search              2.00    2.00
simd_pair                 1.00*   1.00*
)";
  EXPECT_NE(out.str().find(family), std::string::npos) << out.str();
  const std::string ratios = R"(
the-users-text-file-with-a-long-name, absent
                                           m2      m4
a_routine_named_longest / quick_search  >999x! FAILED
)";
  EXPECT_NE(out.str().find(ratios), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\nthe-users-text-file-with-a-long-name, absent\n"
                           "                                       none\n"),
            std::string::npos)
      << out.str();
  // A routine ten million times slower than the fastest (a disturbed run) keeps its rank row in
  // its columns.
  EXPECT_NE(out.str().find("\n   3  a_routine_named_longest   >1e+07     0 of 1\n"),
            std::string::npos)
      << out.str();
  ExpectLinesWithin(out.str(), kPromisedSummaryWidth);
}

}  // namespace
