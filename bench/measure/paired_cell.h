// The sweep's timing: a cell's candidates measured in paired rounds (paired_rounds.h) and
// reported through Google Benchmark, one benchmark per candidate and cell whose repetitions are
// the rounds, so that its reporters, its JSON and its median and cv aggregates stay as they were.
// The run sets --benchmark_repetitions to the rounds and --benchmark_min_time to 0, so that
// every repetition is one call of the benchmark, one round reported (per-benchmark settings
// would enter the benchmarks' names). Google Benchmark's time of a repetition is then the time
// of that report, not of the search: the figures are the counters.
//
// The rounds of all the cells are spread over the whole run (paired_rounds.h): the first
// benchmark that Google Benchmark runs measures the whole sweep. First every cell gets ready:
// each candidate of the cell whose benchmark the filter selects is checked on every pattern and
// its calls per span are found as the one timed loop finds them (timed_loop.h). Then the run
// makes R passes; pass r measures round r of every cell, the cells in an order shuffled afresh
// for every pass. A round takes the patterns in turn; each pattern is staged once, the cell's
// text is read through so that it is back in the caches after the other cells' rounds, and
// every candidate makes one span on it, in the round's shuffled order. A candidate's figures in
// a round are those of the timed loop's counters over its K spans. Last, each cell's disturbed
// rounds are measured again. Every repetition r of a candidate's benchmark then reports round
// r: its counters (ticks, ticks_per_byte,
// ticks_per_byte_min, ticks_per_byte_max, windows, occurrences, text_bytes), bytes_per_second (the
// bytes its calls searched over its spans' time, by the tick's measured length), and, the same in
// every round, ticks_per_byte_cv, ticks_per_byte_round_min and ticks_per_byte_round_max (the spread
// of its rounds), rounds_measured_again (the cell's disturbed rounds measured again) and
// spans_measured_again (its spans during which another thread ran, each measured again at once:
// SpanWithoutSwitches).
//
// A wrong answer, in the check or after any span, ends the candidate's part in the cell: the
// other candidates' rounds go on, and its benchmark reports the one message of cell.h.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/cell.h"
#include "bench/measure/paired_rounds.h"
#include "bench/measure/results.h"
#include "bench/progress/progress.h"
#include "platform/thread_switches.h"

// How a run measures in paired rounds.
struct PairedRounds {
  std::uint32_t rounds = 0;
  std::uint64_t seed = 0;       // each cell's orders are drawn from this and the cell's name
  double tickNanoseconds = 0;   // for the benchmarks' manual time and bytes per second
  std::uint64_t emptySpan = 0;  // the counter reads' own ticks, taken out of every span
  // The thread's involuntary switches (thread_switches.h): a span during which they moved is
  // measured again at once (SpanWithoutSwitches).
  std::function<std::uint64_t()> switches = InvoluntarySwitches;
};

class PairedCell {
 public:
  PairedCell(const Cell& cell, const PairedRounds& paired);
  // `candidate` runs in the cell, with its result in the store and its benchmark's name.
  void Add(const Candidate& candidate, Result& result, std::string benchmarkName);

  // Gets ready every candidate whose benchmark `filter` selects: checked on every pattern, its
  // calls per span found. Whether any is to be timed.
  bool Prepare(const std::string& filter);
  // The cell's round `round` (0, 1, ... in turn).
  void MeasureRound(std::uint32_t round);
  // The disturbed rounds measured again, within `budget`; then every candidate's rounds and
  // their spread go into its result.
  void Finish(RemeasureBudget& budget);

  // One repetition of the candidate's benchmark (its index in the order of Add).
  void Report(benchmark::State& state, std::size_t candidate);
  const std::string& Name() const { return cell_.name; }

 private:
  // A candidate's counters in one round.
  struct RoundCounters {
    double ticks = 0;
    double ticksPerByte = 0;
    double perByteMin = 0;
    double perByteMax = 0;
    double spanTicks = 0;                // its K spans' ticks
    std::uint64_t bytes = 0;             // the bytes its calls searched
    std::vector<std::uint64_t> spans{};  // each pattern's span, net of the empty span
  };
  struct Entrant {
    const Candidate* candidate;
    Result* result;
    std::string name;
    std::unique_ptr<PreparedSearch> search{};
    std::vector<std::uint64_t> callsPerSpan{};
    std::vector<std::uint32_t> recalibrations{};  // per pattern, after a span fell short
    std::string error{};
    double windows = -1;
    std::vector<RoundCounters> measurements{};  // every round measured, in the order run
    std::vector<RoundCounters> rounds{};        // the cell's rounds, a disturbed one replaced
    Spread perByteSpread{};                     // of its rounds' ticks per byte
    std::vector<std::uint64_t> medianSpans{};   // per pattern, over the cell's rounds
    std::uint32_t reported = 0;                 // repetitions reported
    std::uint32_t spansMeasuredAgain = 0;       // spans another thread interrupted
  };
  void Prepare(Entrant& entrant);
  RoundMeasure MeasureOrder(const std::vector<std::size_t>& order);
  // A round measured again, with the calls found afresh, while one of its spans fell short of
  // its length (SpanFellShort), at most kMostRecalibrations times per candidate and pattern.
  RoundMeasure MeasureChecked(const std::vector<std::size_t>& order);
  // Finds the calls again for every pattern whose span in the last measure fell short, within
  // the bound; whether it did for any.
  bool RecalibrateShortSpans();

  const Cell& cell_;
  PairedRounds paired_;
  std::uint64_t seed_;  // the run's seed and the cell's name: the cell's rounds' orders
  std::vector<Entrant> entrants_;
  std::vector<std::size_t> timed_;  // the entrants measured in the rounds
  CellRounds rounds_;
};

// Every cell of a sweep, measured once, the first time any of their benchmarks reports.
class PairedSweep {
 public:
  // `progress`, when there is one, shows the cells getting ready and the passes.
  PairedSweep(const PairedRounds& paired, ProgressLine* progress);
  PairedCell& AddCell(const Cell& cell);
  void MeasureOnce();

 private:
  PairedRounds paired_;
  ProgressLine* progress_;
  std::vector<std::unique_ptr<PairedCell>> cells_;
  bool measured_ = false;
};

// Registers, cell by cell and within a cell candidate by candidate, a benchmark for every
// candidate that runs in the cell, each added to `store`;
// `progress`, when there is one, hears when each starts. The cells and candidates must outlive
// the run.
void RegisterPairedCells(const std::vector<Cell>& cells, const std::vector<Candidate>& candidates,
                         const PairedRounds& paired, ResultStore& store, ProgressLine* progress);
