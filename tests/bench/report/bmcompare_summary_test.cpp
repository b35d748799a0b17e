// bmcompare's summary computed from a known set of Google Benchmark runs, fed to the collector
// as Google Benchmark reports them: the figures it takes (the median, not the mean), the ratio
// (the cell over its baseline), what it leaves out (rows and columns that did not run) and what
// it marks (n/a, FAILED, noise, a pattern longer than the text).
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/measure/results.h"
#include "bench/report/scenario_summary.h"
#include "bench/report/table_text.h"
#include "tests/bench/promised_widths.h"

namespace {

using BenchmarkRun = benchmark::BenchmarkReporter::Run;
using Kind = SummaryCell::Kind;

BenchmarkRun TicksRun(const std::string& name, double ticks, const char* aggregate = nullptr) {
  BenchmarkRun run;
  run.run_name.function_name = name;
  run.run_type = aggregate == nullptr ? BenchmarkRun::RT_Iteration : BenchmarkRun::RT_Aggregate;
  if (aggregate != nullptr) run.aggregate_name = aggregate;
  run.counters["ticks"] = benchmark::Counter(ticks);
  return run;
}

// One benchmark's report with repetitions: its runs, then the mean, median and cv aggregates,
// the mean far from the median so that taking one for the other shows.
std::vector<BenchmarkRun> Repeated(const std::string& name, std::vector<double> ticks, double mean,
                                   double median, double cv) {
  std::vector<BenchmarkRun> runs;
  for (const double value : ticks) runs.push_back(TicksRun(name, value));
  runs.push_back(TicksRun(name, mean, "mean"));
  runs.push_back(TicksRun(name, median, "median"));
  runs.push_back(TicksRun(name, cv, "cv"));
  return runs;
}

class SummaryTest : public testing::Test {
 protected:
  SummaryTest() {
    textBytes_ = "abcabcxyz";
    text_->block.assign(textBytes_.begin(), textBytes_.end());
    text_->n = static_cast<std::uint32_t>(textBytes_.size());
    text_->block.resize(text_->block.size() + 32);
    set_.textSource = "known.txt";
    AddWorkload("two", "ab", 0);                    // as long as needs_two's shortest pattern
    AddWorkload("one", "x", 6);                     // shorter than it
    AddWorkload("miss", "zz", -1);                  // where the skip chain applies
    AddWorkload("idle", "bc", 1);                   // nothing runs here
    AddWorkload("long", std::string(12, 'a'), -1);  // longer than the text
    AddWorkload("shown", std::string("a\nb\0\x7f", 5), -1);

    const auto every = SearchAnswer::kSearchResult;
    candidates_ = {
        {"needs_two", CandidateKind::kRoutine, "textbook", 2, every, std::nullopt, nullptr},
        {"textbook", CandidateKind::kTextbook, nullptr, 1, every, std::nullopt, nullptr},
        {"chain", CandidateKind::kFloor, "textbook", 1, SearchAnswer::kAlwaysMinusOne, std::nullopt,
         nullptr},
        {"never_run", CandidateKind::kLibrary, nullptr, 1, every, std::nullopt, nullptr},
        {kReferenceName, CandidateKind::kLibrary, nullptr, 1, every, std::nullopt, nullptr},
    };
    Register();
  }

  void AddWorkload(const char* name, const std::string& pattern, std::int32_t expected) {
    ::Cell cell;
    cell.name = name;
    cell.where = name;
    cell.m = static_cast<std::uint32_t>(pattern.size());
    cell.text = text_;
    cell.patterns.push_back({pattern, expected, text_->n});
    set_.cells.push_back(std::move(cell));
  }

  // Every benchmark the program would register, as it registers them.
  void Register() {
    for (const ::Cell& cell : set_.cells) {
      for (const Candidate& candidate : candidates_) {
        if (RunsIn(candidate, cell)) store_.Add(candidate, cell);
      }
    }
  }

  // The runs of the test: needs_two, textbook and the reference in "two" with repetitions,
  // single runs in "one", the chain in "miss" with a noisy cv, a failure and a long pattern.
  void ReportKnownRuns() {
    collector_.ReportRuns(Repeated("needs_two/two", {50, 55, 200}, 101.7, 55, 0.01));
    collector_.ReportRuns(Repeated("textbook/two", {100, 100, 100}, 100, 100, 0.0));
    collector_.ReportRuns(
        Repeated(std::string(kReferenceName) + "/two", {110, 300, 100}, 170, 110, 0.02));
    collector_.ReportRuns({TicksRun("textbook/one", 30)});
    collector_.ReportRuns({TicksRun(std::string(kReferenceName) + "/one", 40)});
    collector_.ReportRuns(Repeated("chain/miss", {30, 60, 40}, 43.3, 40, 0.08));
    collector_.ReportRuns(
        Repeated(std::string(kReferenceName) + "/miss", {80, 80, 80}, 80, 80, 0.0));
    BenchmarkRun failed = TicksRun("textbook/miss", 1);
    failed.error_occurred = true;
    failed.error_message = "textbook in miss returned 3, expected -1";
    collector_.ReportRuns({failed});
    collector_.ReportRuns({TicksRun("needs_two/long", 500)});
    collector_.ReportRuns({TicksRun(std::string(kReferenceName) + "/long", 400)});
    collector_.ReportRuns({TicksRun(std::string(kReferenceName) + "/shown", 400)});
  }

  const SummaryCell& Cell(const std::vector<SummaryRow>& rows, const char* candidate,
                          const char* workload) const {
    for (const SummaryRow& row : rows) {
      if (std::string(row.candidate->name) != candidate) continue;
      for (std::size_t at = 0; at < figures_.columns.size(); ++at) {
        if (set_.cells[figures_.columns[at]].name == workload) return row.cells.at(at);
      }
    }
    ADD_FAILURE() << "no cell for " << candidate << " in " << workload;
    static const SummaryCell none;
    return none;
  }

  std::string textBytes_;
  std::shared_ptr<CellText> text_ = std::make_shared<CellText>();
  ScenarioCells set_;
  std::vector<Candidate> candidates_;
  ResultStore store_;
  Collector collector_{store_, nullptr, nullptr};
  SummaryFigures figures_;
};

TEST_F(SummaryTest, TakesTheMedianAndDividesByTheBaseline) {
  ReportKnownRuns();
  figures_ = ComputeSummary(store_, candidates_, set_);
  ASSERT_TRUE(figures_.referenceRan);

  // With repetitions the median aggregate, not the mean; without them the single run.
  const SummaryCell& repeated = Cell(figures_.rows, "needs_two", "two");
  ASSERT_EQ(repeated.kind, Kind::kMeasured);
  EXPECT_EQ(repeated.ticks, 55);
  ASSERT_TRUE(repeated.ratio);
  EXPECT_DOUBLE_EQ(*repeated.ratio, 55.0 / 110.0);  // the cell over the reference
  const SummaryCell& single = Cell(figures_.rows, "textbook", "one");
  EXPECT_EQ(single.ticks, 30);
  EXPECT_DOUBLE_EQ(single.ratio.value_or(0), 30.0 / 40.0);
  // The class table divides by the class baseline instead.
  EXPECT_DOUBLE_EQ(Cell(figures_.classRows, "needs_two", "two").ratio.value_or(0), 55.0 / 100.0);
  EXPECT_DOUBLE_EQ(Cell(figures_.rows, kReferenceName, "two").ratio.value_or(0), 1.0);
}

TEST_F(SummaryTest, MarksWhatHasNoComparableTime) {
  ReportKnownRuns();
  figures_ = ComputeSummary(store_, candidates_, set_);
  // A pattern as long as the candidate's shortest is searched; a shorter one has its answer
  // fixed by the contract, as has a skip chain in a scenario that finds the pattern.
  EXPECT_TRUE(RunsIn(candidates_[0], set_.cells[0]));
  EXPECT_EQ(Cell(figures_.rows, "needs_two", "two").kind, Kind::kMeasured);
  EXPECT_FALSE(RunsIn(candidates_[0], set_.cells[1]));
  EXPECT_EQ(Cell(figures_.rows, "needs_two", "one").kind, Kind::kNotApplicable);
  EXPECT_EQ(Cell(figures_.rows, "chain", "two").kind, Kind::kNotApplicable);
  EXPECT_EQ(Cell(figures_.rows, "chain", "miss").kind, Kind::kMeasured);
  // Applicable but not in this run.
  EXPECT_EQ(Cell(figures_.rows, "needs_two", "miss").kind, Kind::kNotRun);
  EXPECT_EQ(Cell(figures_.rows, "textbook", "miss").kind, Kind::kFailed);
  EXPECT_EQ(store_.Failures(), 1u);
  const SummaryCell& longer = Cell(figures_.rows, "needs_two", "long");
  EXPECT_EQ(longer.kind, Kind::kChecked);
  EXPECT_FALSE(longer.ratio);
}

TEST_F(SummaryTest, MarksARatioWhenEitherSideIsNoisy) {
  ReportKnownRuns();
  figures_ = ComputeSummary(store_, candidates_, set_);
  EXPECT_TRUE(Cell(figures_.rows, "chain", "miss").noisy);      // its own cv 8 %
  EXPECT_FALSE(Cell(figures_.rows, "needs_two", "two").noisy);  // 1 % and 2 %
  EXPECT_FALSE(Cell(figures_.rows, kReferenceName, "miss").noisy);
  std::ostringstream out;
  PrintSummary(out, store_, candidates_, set_);
  EXPECT_NE(out.str().find(" 0.50x "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(" 0.50x~"), std::string::npos) << out.str();  // chain / reference
}

TEST_F(SummaryTest, ShowsOnlyTheRowsAndColumnsThatRan) {
  ReportKnownRuns();
  figures_ = ComputeSummary(store_, candidates_, set_);
  std::vector<std::string> columns;
  for (const std::size_t index : figures_.columns) columns.push_back(set_.cells[index].name);
  EXPECT_EQ(columns, (std::vector<std::string>{"two", "one", "miss", "long", "shown"}));
  std::vector<std::string> rows;
  for (const SummaryRow& row : figures_.rows) rows.emplace_back(row.candidate->name);
  EXPECT_EQ(rows, (std::vector<std::string>{"needs_two", "textbook", "chain", kReferenceName}));
  std::vector<std::string> classRows;
  for (const SummaryRow& row : figures_.classRows) classRows.emplace_back(row.candidate->name);
  EXPECT_EQ(classRows, (std::vector<std::string>{"needs_two", "chain"}));
}

// Every line within kPromisedWidestLine, and within kPromisedSummaryWidth from the end of the main
// table (its rows of four scenarios and a bar are the summary's only wider lines) on: the class
// table, the legend and the patterns' lines, however long a pattern is.
void ExpectWithinTheWidths(const std::string& summary) {
  std::size_t mainTableEnd = summary.find("\nEach against");
  if (mainTableEnd == std::string::npos) mainTableEnd = summary.find("\nticks: ");
  ASSERT_NE(mainTableEnd, std::string::npos) << summary;
  std::istringstream lines(summary);
  std::size_t at = 0;
  for (std::string line; std::getline(lines, line); at += line.size() + 1) {
    EXPECT_LE(line.size(), at < mainTableEnd ? kPromisedWidestLine : kPromisedSummaryWidth) << line;
  }
}

TEST_F(SummaryTest, LegendShowsPatternsAsCStringLiterals) {
  ReportKnownRuns();
  std::ostringstream out;
  PrintSummary(out, store_, candidates_, set_);
  EXPECT_NE(out.str().find("  shown: 5 bytes, expected -1, \"a\\nb\\x00\\x7f\"\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("  long: 12 bytes, expected -1, longer than the text"),
            std::string::npos);
  EXPECT_EQ(out.str().find("  idle: "), std::string::npos) << "a scenario that did not run";
  ExpectWithinTheWidths(out.str());
}

// A run disturbed by the machine can come out thousands of times slower than its reference; its
// line still fits the table.
TEST_F(SummaryTest, ADisturbedRunKeepsItsLineWithinTheColumns) {
  collector_.ReportRuns({TicksRun("needs_two/two", 4e9)});
  collector_.ReportRuns({TicksRun("textbook/two", 99999999)});
  collector_.ReportRuns({TicksRun(std::string(kReferenceName) + "/two", 1)});
  std::ostringstream out;
  PrintSummary(out, store_, candidates_, set_);
  EXPECT_NE(out.str().find(">999x"), std::string::npos) << out.str();
  ExpectWithinTheWidths(out.str());
}

// Repetitions that all took the same ticks still say so: a cv of 0 is a figure, not a missing one.
TEST_F(SummaryTest, NamesTheLargestCvWhenEveryCvIsZero) {
  collector_.ReportRuns(Repeated("textbook/two", {100, 100, 100}, 100, 100, 0.0));
  collector_.ReportRuns(Repeated(std::string(kReferenceName) + "/two", {80, 80, 80}, 80, 80, 0.0));
  std::ostringstream out;
  PrintSummary(out, store_, candidates_, set_);
  EXPECT_NE(out.str().find("Largest coefficient of variation of ticks: 0.0% ("), std::string::npos)
      << out.str();
}

TEST_F(SummaryTest, AMisspeltBaselineFailsLoudly) {
  ReportKnownRuns();
  EXPECT_THROW(CandidateNamed(candidates_, "textbok"), std::logic_error);
  candidates_[0].classBaseline = "textbok";
  EXPECT_THROW(ComputeSummary(store_, candidates_, set_), std::logic_error);
  candidates_[0].classBaseline = "textbook";
  candidates_.pop_back();  // the reference
  EXPECT_THROW(ComputeSummary(store_, candidates_, set_), std::logic_error);
}

// The summaries' prose, wrapped to their width: each line as full as the next word allows, no
// word lost or split, the paragraph's own indent on the first line and the given one after.
TEST(TableText, WrapsAParagraphToTheSummaryWidth) {
  std::string paragraph = "  ";
  std::vector<std::string> words;
  for (std::size_t at = 0; at < 60; ++at) {
    words.push_back(std::string(1 + at * 7 % 13, static_cast<char>('a' + at % 26)));
    paragraph += (at == 0 ? "" : " ") + words.back();
  }
  const std::string wrapped = Wrapped(paragraph, "    ");
  ASSERT_FALSE(wrapped.empty());
  EXPECT_EQ(wrapped.back(), '\n');
  std::istringstream lines(wrapped);
  std::vector<std::string> read;
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_LE(line.size(), kPromisedSummaryWidth) << line;
    EXPECT_EQ(line.substr(0, count == 0 ? 2 : 4), count == 0 ? "  " : "    ") << line;
    EXPECT_NE(line[count == 0 ? 2 : 4], ' ') << line;
    std::istringstream in(line);
    for (std::string word; in >> word;) read.push_back(word);
    // Full: the next line's first word would not have fitted on this one.
    if (read.size() < words.size()) {
      EXPECT_GT(line.size() + 1 + words[read.size()].size(), kPromisedSummaryWidth) << line;
    }
  }
  EXPECT_GT(count, 2u);
  EXPECT_EQ(read, words);
  // A short paragraph is one line; a word longer than a line (a file's path) stands alone, whole.
  EXPECT_EQ(Wrapped("one line"), "one line\n");
  const std::string path(90, 'p');
  EXPECT_EQ(Wrapped("Text: " + path + " is long.", "  "), "Text:\n  " + path + "\n  is long.\n");
  // A command a user may type stays on one line.
  const std::string filler(70, 'f');
  EXPECT_EQ(Wrapped(filler + " pin it (" + Unbroken("taskset -c N") + ")."),
            filler + " pin it\n(taskset -c N).\n");
}

// The help's columns keep their double spaces where prose gets one.
TEST(TableText, WrapsTheHelpWithItsOwnSpaces) {
  const std::string words = "  --families=LIST  default all: " + std::string(30, 'a') + " " +
                            std::string(30, 'b') + " " + std::string(30, 'c');
  const std::string wrapped = Wrapped(words, "      ", Spaces::kAsGiven);
  EXPECT_EQ(wrapped, "  --families=LIST  default all: " + std::string(30, 'a') + "\n      " +
                         std::string(30, 'b') + " " + std::string(30, 'c') + "\n");
  EXPECT_EQ(Wrapped("  --text FILE  read", "", Spaces::kOne), "  --text FILE read\n");
  EXPECT_EQ(Wrapped("short", "  ", Spaces::kAsGiven), "short\n");
}

// A table's columns in the fewest parts that fit the summary's width, shared out evenly.
// A ratio in at most five characters, with as many digits as fit: two decimals below 10, one
// below 100, none up to 999, and ">999x" past it; rounding up to the next width takes that
// width's form ("10.0x", "100x"), never a sixth character.
TEST(TableText, WritesARatioInFiveCharactersWithTheDigitsThatFit) {
  struct Case {
    double ratio;
    const char* text;
  };
  const Case cases[] = {{0.5, "0.50x"},     {9.9949, "9.99x"},  {9.9951, "10.0x"},
                        {99.9449, "99.9x"}, {99.9549, "100x"},  {999.49, "999x"},
                        {999.5, ">999x"},   {123456.0, ">999x"}};
  for (const Case& row : cases) {
    EXPECT_EQ(Ratio(row.ratio), row.text) << row.ratio;
    EXPECT_LE(Ratio(row.ratio).size(), kRatioWidth) << row.ratio;
  }
}

TEST(TableText, SplitsATableIntoEvenPartsThatFit) {
  struct Case {
    std::size_t columns, labelWidth, cellWidth, perPart;
  };
  const Case cases[] = {
      {10, 23, 8, 5},  // a default sweep's family table: 7 fit, two parts of five
      {7, 23, 8, 7},   // exactly as many as fit: one part
      {8, 23, 8, 4},   // one more: two parts of four, not seven and one
      {11, 38, 8, 4},  // the class table: five fit, three parts
      {3, 38, 8, 3},   // fewer than fit
      {5, 38, 10, 3},  // the scenario class table: four fit, three and two
      {4, 79, 8, 1},   // no room beside the label: a column a part, never none
  };
  for (const Case& c : cases) {
    const std::size_t perPart = ColumnsPerPart(c.columns, c.labelWidth, c.cellWidth);
    EXPECT_EQ(perPart, c.perPart) << c.columns << " columns beside a label of " << c.labelWidth;
    if (perPart > 1) {
      EXPECT_LE(c.labelWidth + perPart * c.cellWidth, kPromisedSummaryWidth);
    }
  }
}

}  // namespace
