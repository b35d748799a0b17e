#include "bench/measure/paired_rounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace {

double MedianOfSorted(const std::vector<double>& sorted) {
  const std::size_t middle = sorted.size() / 2;
  return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The chance that at most `below` of `count` values fall below the true median: the binomial
// distribution's tail with p = 1/2.
double ChanceAtMost(std::size_t below, std::size_t count) {
  double term = std::pow(0.5, static_cast<double>(count));  // C(count, 0) / 2^count
  double sum = term;
  for (std::size_t j = 1; j <= below; ++j) {
    term *= static_cast<double>(count - j + 1) / static_cast<double>(j);
    sum += term;
  }
  return sum;
}

}  // namespace

std::vector<std::size_t> RoundOrder(std::size_t count, std::uint64_t seed, std::uint32_t round) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The round goes into the seed through an odd multiplier, so that neighbouring rounds of
  // neighbouring cells do not share a generator state.
  std::mt19937_64 generator(seed ^ (0x9e3779b97f4a7c15ULL * (std::uint64_t{round} + 1)));
  for (std::size_t last = count; last > 1; --last) {
    // A draw below `last` without the modulo's bias: a draw from the top of the range that
    // cannot be spread evenly is thrown away.
    const std::uint64_t range = last;
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                std::numeric_limits<std::uint64_t>::max() % range;
    std::uint64_t draw = generator();
    while (draw >= limit) draw = generator();
    std::swap(order[last - 1], order[static_cast<std::size_t>(draw % range)]);
  }
  return order;
}

std::vector<std::pair<std::size_t, std::uint32_t>> PassSchedule(std::size_t cells,
                                                                std::uint32_t rounds,
                                                                std::uint64_t seed) {
  std::vector<std::pair<std::size_t, std::uint32_t>> schedule;
  schedule.reserve(cells * rounds);
  for (std::uint32_t round = 0; round < rounds; ++round) {
    for (const std::size_t cell : RoundOrder(cells, seed, round))
      schedule.emplace_back(cell, round);
  }
  return schedule;
}

std::size_t MedianBoundRank(std::size_t count) {
  std::size_t rank = 1;
  // The pair of ranks r from each end misses the median when fewer than r values lie on one
  // side of it: a chance of 2 P(X <= r - 1).
  while (2 * rank <= count && 1 - 2 * ChanceAtMost(rank, count) >= kMedianConfidence) ++rank;
  return rank;
}

double MedianBoundConfidence(std::size_t count) {
  return 1 - 2 * ChanceAtMost(MedianBoundRank(count) - 1, count);
}

Spread SpreadOf(std::vector<double> values) {
  Spread spread;
  spread.count = values.size();
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  spread.median = MedianOfSorted(values);
  spread.min = values.front();
  spread.max = values.back();
  const std::size_t rank = MedianBoundRank(values.size());
  spread.low = values[rank - 1];
  spread.high = values[values.size() - rank];
  if (values.size() >= 2) {
    const double mean =
        std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    double squares = 0;
    for (const double value : values) squares += (value - mean) * (value - mean);
    const double deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
    spread.cv = mean > 0 ? deviation / mean : 0;
  }
  return spread;
}

std::vector<double> RoundRatios(const std::vector<double>& numerator,
                                const std::vector<double>& denominator) {
  std::vector<double> ratios;
  const std::size_t rounds = std::min(numerator.size(), denominator.size());
  for (std::size_t round = 0; round < rounds; ++round) {
    if (denominator[round] > 0) ratios.push_back(numerator[round] / denominator[round]);
  }
  return ratios;
}

bool NoiseCouldMove(const Spread& ratio) {
  if (ratio.count == 0) return false;
  const double reach = std::max(ratio.high - ratio.median, ratio.median - ratio.low);
  return reach > kNoiseMarkShare * ratio.median;
}

SlowerVerdict SlowerThan(const Spread& ratio, double threshold) {
  if (ratio.count == 0 || ratio.median <= threshold) return SlowerVerdict::kNotSlower;
  return ratio.low > threshold ? SlowerVerdict::kSlower : SlowerVerdict::kUndecided;
}

std::vector<std::size_t> DisturbedRounds(const std::vector<std::uint64_t>& roundTicks) {
  std::vector<std::size_t> disturbed;
  if (roundTicks.size() < 3) return disturbed;  // no median worth the name
  std::vector<double> ticks(roundTicks.begin(), roundTicks.end());
  std::sort(ticks.begin(), ticks.end());
  const double limit = kDisturbedRoundFactor * MedianOfSorted(ticks);
  for (std::size_t round = 0; round < roundTicks.size(); ++round) {
    if (static_cast<double>(roundTicks[round]) > limit) disturbed.push_back(round);
  }
  std::stable_sort(disturbed.begin(), disturbed.end(), [&](std::size_t left, std::size_t right) {
    return roundTicks[left] > roundTicks[right];
  });
  return disturbed;
}

RemeasureBudget::RemeasureBudget(std::uint64_t roundsInRun)
    : left_(static_cast<std::uint64_t>(kRemeasureShareOfRun * static_cast<double>(roundsInRun))) {}

bool RemeasureBudget::Take() {
  if (left_ == 0) return false;
  --left_;
  ++used_;
  return true;
}

std::uint64_t SpanWithoutSwitches(const std::function<std::uint64_t()>& span,
                                  const std::function<std::uint64_t()>& switches,
                                  std::uint32_t& repeats) {
  for (std::uint32_t attempt = 0;; ++attempt) {
    const std::uint64_t before = switches();
    const std::uint64_t ticks = span();
    if (switches() == before || attempt == kMostSpanRepeats) return ticks;
    ++repeats;
  }
}

std::vector<double> CellRounds::Of(std::size_t candidate) const {
  std::vector<double> values;
  values.reserve(figures.size());
  for (const std::vector<double>& round : figures) values.push_back(round[candidate]);
  return values;
}

void MeasureNextRound(CellRounds& cell, std::size_t count, std::uint32_t round, std::uint64_t seed,
                      const MeasureRound& measure) {
  RoundMeasure measured = measure(RoundOrder(count, seed, round));
  cell.figures.push_back(std::move(measured.figures));
  cell.roundTicks.push_back(measured.ticks);
  cell.measurements.push_back(cell.measurements.size());
}

void MeasureDisturbedAgain(CellRounds& cell, std::size_t count, std::uint32_t rounds,
                           std::uint64_t seed, RemeasureBudget& budget,
                           const MeasureRound& measure) {
  while (cell.measuredAgain < kMostRemeasuresPerCell) {
    const std::vector<std::size_t> disturbed = DisturbedRounds(cell.roundTicks);
    if (disturbed.empty() || !budget.Take()) break;
    // A fresh order: the repeat is a round of its own, not a replay of the disturbed one.
    RoundMeasure measured = measure(RoundOrder(count, seed, rounds + cell.measuredAgain));
    cell.figures[disturbed.front()] = std::move(measured.figures);
    cell.roundTicks[disturbed.front()] = measured.ticks;
    cell.measurements[disturbed.front()] = rounds + cell.measuredAgain;
    ++cell.measuredAgain;
  }
}

CellRounds MeasureRounds(std::size_t count, std::uint32_t rounds, std::uint64_t seed,
                         RemeasureBudget& budget, const MeasureRound& measure) {
  CellRounds cell;
  for (std::uint32_t round = 0; round < rounds; ++round) {
    MeasureNextRound(cell, count, round, seed, measure);
  }
  MeasureDisturbedAgain(cell, count, rounds, seed, budget, measure);
  return cell;
}
