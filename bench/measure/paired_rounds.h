// Paired rounds: how a cell's candidates are measured close together in time, and what the
// summaries may conclude from them.
//
// Load on a shared machine comes in bursts that last longer than one benchmark, so figures
// taken one candidate after another compare the bursts as much as the candidates. Instead a
// cell is measured in R rounds; a round is one span of every candidate on every pattern of the
// cell, the candidates in an order shuffled afresh for every round (seeded, so a run can be
// repeated). A burst that hits a round hits every candidate in it, and a ratio taken within the
// round cancels it; the order's shuffle keeps any one candidate from always following another.
// A shared machine also has slow spells that last tens of seconds (other work on the host, the
// core's clock): rounds in a row would all fall into one, and a cell's figures would move with
// it from one run to the next. So a run spreads each cell's rounds over its whole length (the
// sweep measures round r of every cell before round r + 1 of any, paired_cell.h), and a spell
// shorter than a few rounds' distance moves a median of the rounds little.
//
// What comes out of the rounds:
// - a candidate's figure is the median over the rounds of its figure in each round;
// - every ratio between two candidates is taken round by round, and the median of those ratios
//   is the ratio reported;
// - the spread of a set of rounds is their coefficient of variation, their least and greatest
//   value, and the two order statistics that bound their median with a confidence of at least
//   kMedianConfidence (distribution-free: the count of rounds below the true median is
//   binomial with p = 1/2);
// - a disturbed round, one that lasted more than kDisturbedRoundFactor times the median of the
//   cell's rounds, is measured again: the longest first, at most kMostRemeasuresPerCell times
//   in a cell, and within a budget for the whole run (RemeasureBudget).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The least confidence of the median's bounds: with 9 rounds the 2nd and the 8th value bound
// the median, at 96 % (MedianBoundConfidence).
inline constexpr double kMedianConfidence = 0.90;
// A printed ratio carries the noise mark when its median's bounds lie farther than this share
// of it from the median: the noise could move it by more than that.
inline constexpr double kNoiseMarkShare = 0.02;
// The performance target: a routine no slower than its class's textbook search by more than
// this ratio. The class table's verdicts weigh the rounds' ratios against it (SlowerThan).
inline constexpr double kSlowerThanPeer = 1.02;
// A round that lasted more than this many times the median of its cell's rounds was disturbed:
// the spans of a round are the same calls each time, so on a quiet core their sums agree
// within a few percent.
inline constexpr double kDisturbedRoundFactor = 1.5;
// At most this many rounds of a cell are measured again, so that a core that stays busy for a
// whole cell costs a bounded time.
inline constexpr std::uint32_t kMostRemeasuresPerCell = 3;
// The budget of a whole run: rounds measured again, as a share of all the rounds it measures.
inline constexpr double kRemeasureShareOfRun = 0.10;
// A span during which the operating system ran another thread on the core holds that thread's
// time slice (milliseconds, longer than most spans) and is measured again at once, at most this
// many times; a core that another thread keeps busy then costs a bounded time.
inline constexpr std::uint32_t kMostSpanRepeats = 3;

// The candidates' order in a round: a permutation of 0 .. count - 1, a Fisher-Yates shuffle
// driven by std::mt19937_64 (whose output the C++ standard fixes) seeded from `seed` and
// `round`, so that the same seed gives the same orders on every platform.
std::vector<std::size_t> RoundOrder(std::size_t count, std::uint64_t seed, std::uint32_t round);

// The order in which a run measures the rounds of `cells` cells: round r of every cell before
// round r + 1 of any, the cells of each pass in an order of their own (RoundOrder by pass),
// so that each cell's rounds are spread over the whole run. Pairs of (cell, round).
std::vector<std::pair<std::size_t, std::uint32_t>> PassSchedule(std::size_t cells,
                                                                std::uint32_t rounds,
                                                                std::uint64_t seed);

// The ranks (1-based, from each end) of the order statistics that bound the median of `count`
// values with a confidence of at least kMedianConfidence; 1 (the least and the greatest) when
// no pair is that sure.
std::size_t MedianBoundRank(std::size_t count);

// How sure the pair of MedianBoundRank(count) is to hold the median: 96 % for 9 values, 94 % for
// 5, what a legend states.
double MedianBoundConfidence(std::size_t count);

struct Spread {
  std::size_t count = 0;
  double median = 0;
  double cv = 0;  // the standard deviation over the mean (a fraction); 0 for fewer than 2
  double min = 0;
  double max = 0;
  double low = 0;   // the median's bounds (MedianBoundRank)
  double high = 0;  // ...
};

// The spread of a set of values; all zero for none.
Spread SpreadOf(std::vector<double> values);

// numerator[r] / denominator[r] for every round r with a positive denominator.
std::vector<double> RoundRatios(const std::vector<double>& numerator,
                                const std::vector<double>& denominator);

// Whether the noise could move the printed median by more than kNoiseMarkShare of it: one of
// its bounds lies farther from it than that.
bool NoiseCouldMove(const Spread& ratio);

// Whether the rounds' ratios of a candidate to another say it is slower than `threshold` times
// the other.
enum class SlowerVerdict : std::uint8_t {
  kNotSlower,  // the median ratio is at most the threshold
  kSlower,     // the median's lower bound is above the threshold: slower beyond the noise
  kUndecided,  // the median is above the threshold, its lower bound is not
};
SlowerVerdict SlowerThan(const Spread& ratio, double threshold);

// The rounds disturbed among these rounds' durations, longest first: those that lasted more
// than kDisturbedRoundFactor times their median.
std::vector<std::size_t> DisturbedRounds(const std::vector<std::uint64_t>& roundTicks);

// Rounds that a run may still measure again: kRemeasureShareOfRun of the rounds it measures.
class RemeasureBudget {
 public:
  explicit RemeasureBudget(std::uint64_t roundsInRun);
  // Takes one round from the budget; false when it is spent.
  bool Take();
  std::uint64_t Used() const { return used_; }

 private:
  std::uint64_t left_;
  std::uint64_t used_ = 0;
};

// One span timed by `span` (its ticks), measured again at once while `switches` (the thread's
// involuntary switches, thread_switches.h) says another thread ran during it, at most
// kMostSpanRepeats times; each repeat is counted in `repeats`. The last span's ticks.
std::uint64_t SpanWithoutSwitches(const std::function<std::uint64_t()>& span,
                                  const std::function<std::uint64_t()>& switches,
                                  std::uint32_t& repeats);

// One round as measured: every candidate's figure in it (by candidate, not by the order they
// ran in) and the ticks the whole round took.
struct RoundMeasure {
  std::vector<double> figures;
  std::uint64_t ticks = 0;
};

// A cell's rounds: figures[round][candidate], the ticks of every round, which call of the
// measure each round holds (0 for the first call; a round measured again holds a later one),
// and how many rounds were measured again.
struct CellRounds {
  std::vector<std::vector<double>> figures;
  std::vector<std::uint64_t> roundTicks;
  std::vector<std::size_t> measurements;
  std::uint32_t measuredAgain = 0;

  // One candidate's figures, round by round.
  std::vector<double> Of(std::size_t candidate) const;
};

// How a cell's round is measured: `measure(order)` runs one span of every candidate on every
// pattern, the candidates in `order`.
using MeasureRound = std::function<RoundMeasure(const std::vector<std::size_t>&)>;

// Round `round` of a cell of `count` candidates, measured in the order RoundOrder gives it and
// appended to `cell`.
void MeasureNextRound(CellRounds& cell, std::size_t count, std::uint32_t round, std::uint64_t seed,
                      const MeasureRound& measure);

// The disturbed rounds among the `rounds` of `cell` measured again, longest first, each in an
// order of its own, while the cell's bound and `budget` allow; each new round replaces the one
// it repeats.
void MeasureDisturbedAgain(CellRounds& cell, std::size_t count, std::uint32_t rounds,
                           std::uint64_t seed, RemeasureBudget& budget,
                           const MeasureRound& measure);

// `rounds` rounds of `count` candidates one after another, then the disturbed ones measured
// again: a cell measured on its own.
CellRounds MeasureRounds(std::size_t count, std::uint32_t rounds, std::uint64_t seed,
                         RemeasureBudget& budget, const MeasureRound& measure);
