// The one result store, keyed by cell and candidate, and the reporter that fills it from Google
// Benchmark's runs. Both summaries (report/) read the store, never the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/cell.h"
#include "bench/measure/paired_rounds.h"
#include "bench/progress/progress.h"

// A counted run's counts of one candidate in one cell (measure/counted_loop.h); 0 for an event
// the backend does not count.
struct CountedFigures {
  double instructions = 0;  // per call, the mean over the patterns
  double instructionsPerByte = 0;
  double level1MissesPerByte = 0;
  double lastLevelMissesPerByte = 0;
  double cyclesPerByte = 0;
};

// One candidate's figures in one cell: the medians over the repetitions of its counters
// (Google Benchmark's "median" aggregate, or the single run's values without repetitions), the
// coefficient of variation of its ticks, and any check failure. In a counted run (the store's
// Counted()) the figure the summaries rank by, `ticks` and the `ticksPerByte` three, holds the
// cost model's estimate instead (measure/cost_model.h), and `counts` the counts.
struct Result {
  bool reported = false;  // Google Benchmark reported the benchmark (it was not filtered out)
  bool measured = false;
  bool failed = false;
  double ticks = 0;
  double ticksPerByte = 0;
  double ticksPerByteMin = 0;
  double ticksPerByteMax = 0;
  double cv = -1;  // the "cv" aggregate of ticks, a fraction; -1 without repetitions
  std::string error;
  // Paired rounds (paired_cell.h): the candidate's ticks in each of its cell's rounds, round by
  // round, so that a ratio to another candidate of the cell can be taken within each round;
  // the spread of its rounds' ticks per byte; and the cell's rounds measured again. Empty and
  // 0 elsewhere.
  std::vector<double> rounds;
  Spread ticksPerByteSpread;
  std::uint32_t measuredAgain = 0;
  // The patterns whose spans fell short of their length even after their calls were found
  // again (timed_loop.h): the figure carries the counter reads' noise and is never clean.
  std::uint32_t shortSpans = 0;
  CountedFigures counts;

  bool Usable() const { return measured && !failed; }
};

class ResultStore {
 public:
  // The candidate's place in the cell, made when its benchmark is registered; returns the
  // benchmark's name. Cells are told apart by their address: the store keeps pointers to them.
  std::string Add(const Candidate& candidate, const Cell& cell);
  // The result of a registered benchmark by name; null for a name never added.
  Result* Named(const std::string& benchmarkName);
  // The result of the candidate in the cell once Google Benchmark reported it; else null.
  const Result* Find(const Candidate& candidate, const Cell& cell) const;
  // Every result, by benchmark name.
  const std::map<std::string, Result>& ByName() const { return byName_; }
  std::uint32_t Failures() const;
  // A counted run: its figures are counts, `backend` and `model` say which and how they become
  // the estimate ("callgrind callgrind-3.19.0", "instructions + 10 x L1 misses + ...").
  void SetCounted(std::string backend, std::string model) {
    countedBackend_ = std::move(backend);
    costModel_ = std::move(model);
  }
  bool Counted() const { return !countedBackend_.empty(); }
  const std::string& CountedBackend() const { return countedBackend_; }
  const std::string& CostModel() const { return costModel_; }

 private:
  std::string countedBackend_;
  std::string costModel_;
  std::map<std::string, Result> byName_;
  std::map<const Cell*, std::map<std::string, const Result*>> byCell_;
};

// Passes every report on to the display reporter (Google Benchmark's console, JSON or CSV one,
// or none) and keeps what the summaries need in the store. Tells `progress` (when there is one)
// of every benchmark done, with its work from `work` (a guess of its cost by benchmark name,
// for the estimate of the time left), and blanks the progress line before the display writes,
// so on a terminal the line stays below the display's lines.
class Collector : public benchmark::BenchmarkReporter {
 public:
  Collector(ResultStore& store, benchmark::BenchmarkReporter* display, ProgressLine* progress,
            std::map<std::string, double> work = {});

  // Called when the run starts, before the display reporter shows the run's context: Google
  // Benchmark reports a context only when some benchmark matched the filter.
  void OnContext(std::function<void()> started) { started_ = std::move(started); }
  // Also feeds `copy` every context and run the display gets (measure/watchdog.h's ResultCopy).
  void SetCopy(benchmark::BenchmarkReporter* copy) { copy_ = copy; }

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  // The runs as the display shows them.
  std::vector<Run> ForDisplay(const std::vector<Run>& runs) const;

  ResultStore& store_;
  benchmark::BenchmarkReporter* display_;
  ProgressLine* progress_;
  std::map<std::string, double> work_;
  std::function<void()> started_;
  benchmark::BenchmarkReporter* copy_ = nullptr;
};
