// The answer at a glance: one table with a row per candidate and a column per scenario, from
// the runs Google Benchmark reported, and a second one setting each routine beside the textbook
// search of its class. Only what ran is shown: a column for every scenario and a row for every
// candidate that has at least one benchmark in the run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bench/candidates.h"
#include "bench/workload.h"

// Passes every report on to a display reporter (Google Benchmark's console, JSON or CSV one, or
// none) and keeps what the summary needs: per benchmark the median of the ticks counter over
// the repetitions (Google Benchmark's "median" aggregate, or the single run's value without
// repetitions), its coefficient of variation, and any check failure.
class SummaryCollector : public benchmark::BenchmarkReporter {
 public:
  struct Cell {
    bool measured = false;
    double medianTicks = 0;
    double cv = -1;  // the "cv" aggregate of ticks, a fraction; -1 without repetitions
    bool failed = false;
    std::string error;
  };

  // `display` may be null: the runs are then only collected.
  explicit SummaryCollector(benchmark::BenchmarkReporter* display) : display_(display) {}

  // Called with each benchmark's name once all its runs are in (a progress display's hook).
  void OnBenchmarkDone(std::function<void(const std::string&)> done) { done_ = std::move(done); }
  // Called when the run starts, before the display reporter shows the run's context: Google
  // Benchmark reports a context only when some benchmark matched the filter.
  void OnContext(std::function<void()> started) { started_ = std::move(started); }

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // Keyed by benchmark name, "candidate/scenario".
  const std::map<std::string, Cell>& cells() const { return cells_; }
  std::uint32_t failures() const;

 private:
  benchmark::BenchmarkReporter* display_;
  std::function<void(const std::string&)> done_;
  std::function<void()> started_;
  std::map<std::string, Cell> cells_;
};

// The benchmark name of a candidate in a workload.
std::string BenchmarkName(const Candidate& candidate, const Workload& workload);

// Above this coefficient of variation of either side's ticks a ratio gets the noise mark: with
// the default repetitions the median of such a side can be off by about 1.5 %, so the ratio
// may be off by more than the 2 % to which it otherwise repeats.
inline constexpr double kNoisyCv = 0.05;

// The summary's figures, before they are formatted.
struct SummaryCell {
  enum class Kind : std::uint8_t {
    kNotRun,         // in a shown column, but not in this run (--benchmark_filter)
    kNotApplicable,  // the candidate's contract fixes the answer, or its scope leaves it out
    kFailed,         // a wrong result
    kChecked,        // the pattern is longer than the text: answer checked, time not compared
    kMeasured,
  };
  Kind kind = Kind::kNotRun;
  double ticks = 0;             // the median, when measured
  std::optional<double> ratio;  // ticks / the baseline's ticks, when both were measured
  bool noisy = false;           // either side's cv above kNoisyCv
};

struct SummaryRow {
  const Candidate* candidate;
  const Candidate* baseline;       // the reference, or the class baseline in the class table
  std::vector<SummaryCell> cells;  // one per shown column
};

struct SummaryFigures {
  std::vector<std::size_t> columns;   // indexes into the workload set's workloads, in order
  std::vector<SummaryRow> rows;       // against the reference
  std::vector<SummaryRow> classRows;  // each against its class baseline, where both ran
  bool referenceRan = false;
};

// The figures of the run. Throws std::logic_error when a class baseline or the reference is
// not among `candidates` (see CandidateNamed).
SummaryFigures ComputeSummary(const SummaryCollector& collector,
                              const std::vector<Candidate>& candidates, const WorkloadSet& set);

// Writes the summary tables and their legend, at most 100 columns wide.
void PrintSummary(std::ostream& out, const SummaryCollector& collector,
                  const std::vector<Candidate>& candidates, const WorkloadSet& set);
