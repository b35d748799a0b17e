// The sweep's class table read from paired rounds: a ratio is the median of the rounds'
// ratios, not the ratio of the medians; ! needs the rounds' lower bound beyond the threshold,
// ? marks a median beyond it that the noise leaves undecided, ~ a ratio the noise could move;
// and the advice line comes only when most ratios are marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/measure/results.h"
#include "bench/report/sweep_model.h"
#include "bench/report/sweep_summary.h"

namespace {

Candidate Row(const char* name, CandidateKind kind, const char* baseline) {
  return {name, kind, baseline, 1, SearchAnswer::kSearchResult, std::nullopt, nullptr};
}

// Cells m1 .. m(count) of one family, absent, each with one pattern.
std::vector<Cell> Cells(std::uint32_t count) {
  auto text = std::make_shared<CellText>();
  const std::string bytes(64, 'a');
  text->block.assign(bytes.begin(), bytes.end());
  text->n = 64;
  text->block.resize(128);
  std::vector<Cell> cells;
  for (std::uint32_t m = 1; m <= count; ++m) {
    Cell cell;
    cell.family = "family";
    cell.m = m;
    cell.set = PatternSet::kAbsent;
    cell.text = text;
    cell.patterns.push_back(PatternIn(*text, std::string(m, 'z')));
    NameSweepCell(cell);
    cells.push_back(std::move(cell));
  }
  return cells;
}

void Put(ResultStore& store, const Candidate& candidate, const Cell& cell,
         const std::vector<double>& rounds) {
  Result& result = *store.Named(store.Add(candidate, cell));
  result.reported = true;
  result.measured = true;
  result.rounds = rounds;
  result.ticks = SpreadOf(rounds).median;
  result.ticksPerByte = result.ticks / 64;
}

// The class table's row of the routine, as printed.
std::string ClassRow(const std::string& summary) {
  const std::size_t at = summary.find("BMX / textbook");
  return summary.substr(at, summary.find('\n', at) - at);
}

TEST(SweepMarks, ComeFromTheRoundsRatios) {
  const std::vector<Candidate> candidates = {Row("BMX", CandidateKind::kRoutine, "textbook"),
                                             Row("textbook", CandidateKind::kTextbook, nullptr)};
  const std::vector<Cell> cells = Cells(4);
  ResultStore store;
  // Load that moves whole rounds: the textbook's own figure spreads by a factor of three.
  const std::vector<double> load = {1, 3, 1.1, 2, 1, 1.2, 2.5, 1, 1.05};
  const auto scaled = [&](const std::vector<double>& ratios) {
    std::vector<double> ticks;
    for (std::size_t r = 0; r < load.size(); ++r) ticks.push_back(100 * load[r] * ratios[r]);
    return ticks;
  };
  const std::vector<double> base = scaled(std::vector<double>(9, 1));
  // m1: 1.05 in every round: slower beyond any noise.
  // m2: median 1.05, the second-lowest round 1.01: no verdict.
  // m3: median 0.80, bounds 4 % away: the noise mark.
  // m4: 0.90 in every round: nothing.
  const std::vector<std::vector<double>> ratios = {
      std::vector<double>(9, 1.05),
      {1.00, 1.01, 1.05, 1.05, 1.05, 1.06, 1.05, 1.07, 1.08},
      {0.70, 0.768, 0.80, 0.80, 0.80, 0.81, 0.79, 0.832, 0.90},
      std::vector<double>(9, 0.90)};
  for (std::size_t c = 0; c < cells.size(); ++c) {
    Put(store, candidates[0], cells[c], scaled(ratios[c]));
    Put(store, candidates[1], cells[c], base);
  }
  TickLength tick;
  std::ostringstream out;
  PrintSweepSummary(out, store, candidates, cells, tick);
  EXPECT_EQ(ClassRow(out.str()),
            "BMX / textbook                          1.05x!  1.05x?  0.80x~  0.90x");
  // Two of the four ratios marked ~ or ?: not most, no advice.
  EXPECT_EQ(out.str().find("The machine was noisy"), std::string::npos) << out.str();
  // No tick line without a measured tick.
  EXPECT_EQ(out.str().find("a tick is"), std::string::npos);
}

// A figure whose spans fell short after every new calibration is never shown clean: its cell
// figure and its class ratio carry the noise mark, and the legend says why; a fastest figure
// keeps its *.
TEST(SweepMarks, ShortSpansAreNeverClean) {
  const std::vector<Candidate> candidates = {Row("BMX", CandidateKind::kRoutine, "textbook"),
                                             Row("textbook", CandidateKind::kTextbook, nullptr)};
  const std::vector<Cell> cells = Cells(3);
  ResultStore store;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    Put(store, candidates[0], cells[c], std::vector<double>(9, 90));
    Put(store, candidates[1], cells[c], std::vector<double>(9, 100));
  }
  std::ostringstream clean;
  PrintSweepSummary(clean, store, candidates, cells, TickLength{});
  EXPECT_EQ(clean.str().find("shorter than their length"), std::string::npos);
  store.Named("textbook/family/m2/absent")->shortSpans = 1;
  store.Named("BMX/family/m3/absent")->shortSpans = 2;
  std::ostringstream out;
  PrintSweepSummary(out, store, candidates, cells, TickLength{});
  EXPECT_EQ(ClassRow(out.str()), "BMX / textbook                          0.90x   0.90x~  0.90x~");
  const std::size_t row = out.str().find("\ntextbook ");
  ASSERT_NE(row, std::string::npos) << out.str();
  EXPECT_EQ(out.str().substr(row + 1, out.str().find('\n', row + 1) - row - 1),
            "textbook                  1.56    1.56~   1.56");
  std::string text = out.str();
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(text.find("~ a figure whose timed spans stayed far shorter than their length"),
            std::string::npos)
      << out.str();
}

// A counted run has one count a cell: its ratio is slower beyond the threshold or not, and
// the legend speaks of no noise.
TEST(SweepMarks, CountedRatiosAreSlowerOrNot) {
  const std::vector<Candidate> candidates = {Row("BMX", CandidateKind::kRoutine, "textbook"),
                                             Row("textbook", CandidateKind::kTextbook, nullptr)};
  const std::vector<Cell> cells = Cells(2);
  ResultStore store;
  store.SetCounted("callgrind callgrind-3.19.0", "instructions");
  Put(store, candidates[0], cells[0], {105});
  Put(store, candidates[0], cells[1], {101});
  for (const Cell& cell : cells) Put(store, candidates[1], cell, {100});
  std::ostringstream out;
  PrintSweepSummary(out, store, candidates, cells, TickLength{});
  EXPECT_EQ(ClassRow(out.str()), "BMX / textbook                          1.05x!  1.01x");
  std::string text = out.str();
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(text.find("by more than 2 % (one count a cell: no noise, so no ? or ~)"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(text.find("noise could move"), std::string::npos) << out.str();
}

TEST(SweepMarks, AdviseWhenMostRatiosAreNoisy) {
  const std::vector<Candidate> candidates = {Row("BMX", CandidateKind::kRoutine, "textbook"),
                                             Row("textbook", CandidateKind::kTextbook, nullptr)};
  const std::vector<Cell> cells = Cells(3);
  ResultStore store;
  const std::vector<double> noisy = {90, 96, 100, 100, 100, 100, 100, 104, 110};
  for (const Cell& cell : cells) {
    Put(store, candidates[0], cell, noisy);
    Put(store, candidates[1], cell, std::vector<double>(9, 125));
  }
  std::ostringstream out;
  PrintSweepSummary(out, store, candidates, cells, TickLength{});
  EXPECT_EQ(ClassRow(out.str()), "BMX / textbook                          0.80x~  0.80x~  0.80x~");
  // The advice is a paragraph wrapped to the summary's width: read as one line.
  std::string text = out.str();
  std::replace(text.begin(), text.end(), '\n', ' ');
  const std::size_t advice = text.find("The machine was noisy: 3 of 3 class ratios");
  ASSERT_NE(advice, std::string::npos) << out.str();
  EXPECT_NE(text.find("their bounds 4 % from the median", advice), std::string::npos)
      << out.str().substr(advice);
  EXPECT_NE(text.find("taskset -c N", advice), std::string::npos);
  EXPECT_NE(text.find("--rounds=R", advice), std::string::npos);
}

// Of two routines with the same figure in a cell, the first in the candidates' order is the
// cell's fastest routine, whichever order their results came in.
TEST(SweepMarks, ATieOfRoutinesNamesTheFirst) {
  const std::vector<Candidate> candidates = {Row("BMX", CandidateKind::kRoutine, "textbook"),
                                             Row("BMY", CandidateKind::kRoutine, "textbook"),
                                             Row("textbook", CandidateKind::kTextbook, nullptr)};
  const std::vector<Cell> cells = Cells(1);
  ResultStore store;
  Put(store, candidates[1], cells[0], std::vector<double>(9, 90));
  Put(store, candidates[0], cells[0], std::vector<double>(9, 90));
  Put(store, candidates[2], cells[0], std::vector<double>(9, 100));
  const SweepSummary summary = ComputeSweepSummary(store, candidates, cells, TickLength{});
  ASSERT_EQ(summary.cells.size(), 1U);
  EXPECT_EQ(summary.cells[0].fastestRoutine, 0);
  EXPECT_DOUBLE_EQ(summary.cells[0].routineOverFastest, 1);
}

}  // namespace
