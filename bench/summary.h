// The answer at a glance: after Google Benchmark's own report, one table with a row per
// candidate and a column per scenario, from the runs Google Benchmark reported.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "bench/candidates.h"
#include "bench/workload.h"

// Passes every report on to Google Benchmark's own display reporter (console, JSON or CSV, as
// --benchmark_format asks) and keeps what the summary needs: per benchmark the median of the
// ticks counter over the repetitions (Google Benchmark's "median" aggregate, or the single
// run's value without repetitions), its coefficient of variation, and any check failure.
class SummaryCollector : public benchmark::BenchmarkReporter {
 public:
  struct Cell {
    bool measured = false;
    double medianTicks = 0;
    double cv = -1;  // the "cv" aggregate of ticks, a fraction; -1 without repetitions
    bool failed = false;
    std::string error;
  };

  explicit SummaryCollector(benchmark::BenchmarkReporter& display) : display_(display) {}

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // Keyed by benchmark name, "candidate/scenario".
  const std::map<std::string, Cell>& cells() const { return cells_; }
  std::uint32_t failures() const;

 private:
  benchmark::BenchmarkReporter& display_;
  std::map<std::string, Cell> cells_;
};

// The benchmark name of a candidate in a workload.
std::string BenchmarkName(const Candidate& candidate, const Workload& workload);

// Writes the summary tables and their legend, at most 100 columns wide.
void PrintSummary(std::ostream& out, const SummaryCollector& collector,
                  const std::vector<Candidate>& candidates, const WorkloadSet& set);
