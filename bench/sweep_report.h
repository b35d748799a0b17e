// What the sweep shows besides Google Benchmark's own report: a progress line while it runs, and
// at the end per family the ticks per byte by m of every candidate, each routine against its
// class's textbook search, and a rank table over all cells.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "bench/candidates.h"
#include "bench/progress.h"
#include "bench/sweep_cell.h"
#include "platform/cache_sizes.h"

// Passes every report on to the display reporter and keeps, per benchmark, the medians over the
// repetitions of the four counters (the single run's values without repetitions) and any check
// failure. Tells `progress` of every benchmark done, with its work from `work` (a guess of its
// cost by benchmark name, for the estimate of the time left), and blanks the progress line
// before the display writes, so on a terminal the line stays below the display's lines.
class SweepCollector : public benchmark::BenchmarkReporter {
 public:
  struct Result {
    bool measured = false;
    bool failed = false;
    double ticks = 0;
    double ticksPerByte = 0;
    double ticksPerByteMin = 0;
    double ticksPerByteMax = 0;
    std::string error;
  };

  // `display` null: nothing is shown but the progress line.
  SweepCollector(benchmark::BenchmarkReporter* display, ProgressLine& progress,
                 std::map<std::string, double> work);

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // Keyed by benchmark name, "candidate/family/mM/set".
  const std::map<std::string, Result>& results() const { return results_; }
  std::uint32_t failures() const;

 private:
  benchmark::BenchmarkReporter* display_;
  ProgressLine& progress_;
  std::map<std::string, double> work_;
  std::map<std::string, Result> results_;
};

// Whether the candidate runs in the cell: it has a sweep timer, the cell has patterns, the
// pattern is long enough for the candidate's contract, and a skip chain only where the pattern
// is absent.
bool RunsInCell(const Candidate& candidate, const SweepCell& cell);

// "BMB2/rand4/m64/absent".
std::string SweepBenchmarkName(const Candidate& candidate, const SweepCell& cell);

// With the text-size axis: a line with the machine's cache sizes, then per family and m the
// absent set's ticks per byte of every candidate by text size, at most 100 columns wide.
void PrintSizeTables(std::ostream& out, const SweepCollector& collector,
                     const std::vector<Candidate>& candidates, const std::vector<SweepCell>& cells,
                     const CacheSizes& caches);

// Writes the per-family tables, the class table and the rank table, at most 100 columns wide.
void PrintSweepSummary(std::ostream& out, const SweepCollector& collector,
                       const std::vector<Candidate>& candidates,
                       const std::vector<SweepCell>& cells);
