#include "bench/measure/paired_cell.h"

#include <algorithm>
#include <limits>

#include "bench/measure/benchmark_filter.h"
#include "bench/measure/timed_loop.h"

namespace {

// FNV-1a of the cell's name: each cell's orders differ from its neighbours', and a name gives
// the same orders in every run with the same seed, whichever cells run beside it.
std::uint64_t NameHash(const std::string& name) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char byte : name) {
    hash ^= static_cast<std::uint8_t>(byte);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Reads a byte of every cache line of the text, so that the first span after other cells'
// rounds finds it where the cell's other spans do. 64 bytes is the line of the x86 processors
// the program runs on; were it shorter, the first span would fetch the rest.
volatile std::uint32_t readThroughSink;  // keeps the reads below from being left out

void ReadThrough(const CellText& text) {
  constexpr std::uint32_t kLineBytes = 64;
  const std::uint8_t* const bytes = text.Data();
  std::uint32_t sum = 0;
  for (std::uint32_t at = 0; at < text.n; at += kLineBytes) sum += bytes[at];
  readThroughSink = sum;
}

}  // namespace

PairedCell::PairedCell(const Cell& cell, const PairedRounds& paired)
    : cell_(cell), paired_(paired), seed_(paired.seed ^ NameHash(cell.name)) {}

void PairedCell::Add(const Candidate& candidate, Result& result, std::string benchmarkName) {
  entrants_.push_back(Entrant{&candidate, &result, std::move(benchmarkName)});
}

void PairedCell::Prepare(Entrant& entrant) {
  PreparedOrFailure prepared = Prepared(*entrant.candidate, cell_);
  entrant.search = std::move(prepared.search);
  entrant.error = std::move(prepared.failure);
  if (!entrant.error.empty()) return;
  entrant.error = FirstWrongAnswer(*entrant.search, *entrant.candidate, cell_, paired_.emptySpan,
                                   [this, &entrant](std::size_t k, std::uint64_t oneCall) {
                                     entrant.callsPerSpan.push_back(FindCallsPerSpan(
                                         *entrant.search, cell_, k, paired_.emptySpan, oneCall));
                                   });
  if (!entrant.error.empty()) return;
  entrant.recalibrations.assign(cell_.patterns.size(), 0);
  if (cell_.countWindows && entrant.candidate->windowsOf) {
    entrant.windows = MeanWindows(*entrant.candidate, cell_);
  }
}

RoundMeasure PairedCell::MeasureOrder(const std::vector<std::size_t>& order) {
  const std::size_t patternCount = cell_.patterns.size();
  std::vector<std::vector<std::uint64_t>> spans(timed_.size(),
                                                std::vector<std::uint64_t>(patternCount, 0));
  RoundMeasure round;
  for (std::size_t k = 0; k < patternCount; ++k) {
    Stage(cell_, k);
    // Other cells' rounds ran since this cell's last one: without this the first span would
    // pay for bringing the text back into the caches.
    ReadThrough(*cell_.text);
    for (const std::size_t place : order) {
      Entrant& entrant = entrants_[timed_[place]];
      if (!entrant.error.empty()) continue;
      Answer answer;
      spans[place][k] = SpanWithoutSwitches(
          [&] {
            return NetSpan(*entrant.search, cell_, k, entrant.callsPerSpan[k], paired_.emptySpan,
                           answer);
          },
          paired_.switches, entrant.spansMeasuredAgain);
      round.ticks += spans[place][k];
      if (!Expected(cell_, k, answer)) {
        entrant.error = WrongAnswer(entrant.candidate->name, cell_, k, answer);
      }
    }
  }
  // Each candidate's counters over its K spans, appended to its measurements; the round's
  // figure for the rule of disturbed rounds is its ticks.
  round.figures.assign(timed_.size(), 0);
  for (std::size_t place = 0; place < timed_.size(); ++place) {
    Entrant& entrant = entrants_[timed_[place]];
    RoundCounters counters;
    double ticksSum = 0;
    double bytesSum = 0;
    counters.perByteMin = std::numeric_limits<double>::infinity();
    counters.spans = spans[place];
    for (std::size_t k = 0; k < patternCount; ++k) {
      const double perCall =
          static_cast<double>(spans[place][k]) / static_cast<double>(entrant.callsPerSpan[k]);
      const auto bytes = static_cast<double>(cell_.patterns[k].bytesSearched);
      ticksSum += perCall;
      bytesSum += bytes;
      counters.perByteMin = std::min(counters.perByteMin, perCall / bytes);
      counters.perByteMax = std::max(counters.perByteMax, perCall / bytes);
      counters.spanTicks += static_cast<double>(spans[place][k]);
      counters.bytes += entrant.callsPerSpan[k] * cell_.patterns[k].bytesSearched;
    }
    counters.ticks = ticksSum / static_cast<double>(patternCount);
    counters.ticksPerByte = ticksSum / bytesSum;
    round.figures[place] = counters.ticks;
    entrant.measurements.push_back(counters);
  }
  return round;
}

RoundMeasure PairedCell::MeasureChecked(const std::vector<std::size_t>& order) {
  for (;;) {
    RoundMeasure round = MeasureOrder(order);
    if (!RecalibrateShortSpans()) return round;
    // Measured again whole, so that the round's candidates stay paired in time.
    for (const std::size_t index : timed_) entrants_[index].measurements.pop_back();
  }
}

bool PairedCell::RecalibrateShortSpans() {
  bool recalibrated = false;
  for (const std::size_t index : timed_) {
    Entrant& entrant = entrants_[index];
    if (!entrant.error.empty()) continue;
    const std::vector<std::uint64_t>& spans = entrant.measurements.back().spans;
    for (std::size_t k = 0; k < spans.size(); ++k) {
      if (!SpanFellShort(entrant.callsPerSpan[k], spans[k]) ||
          entrant.recalibrations[k] == kMostRecalibrations)
        continue;
      ++entrant.recalibrations[k];
      Stage(cell_, k);
      entrant.callsPerSpan[k] = FindCallsPerSpan(*entrant.search, cell_, k, paired_.emptySpan);
      recalibrated = true;
    }
  }
  return recalibrated;
}

bool PairedCell::Prepare(const std::string& filter) {
  for (std::size_t index = 0; index < entrants_.size(); ++index) {
    Entrant& entrant = entrants_[index];
    if (!FilterSelects(filter, entrant.name)) continue;
    Prepare(entrant);
    if (entrant.error.empty()) timed_.push_back(index);
  }
  return !timed_.empty();
}

void PairedCell::MeasureRound(std::uint32_t round) {
  MeasureNextRound(rounds_, timed_.size(), round, seed_,
                   [this](const std::vector<std::size_t>& order) { return MeasureChecked(order); });
}

void PairedCell::Finish(RemeasureBudget& budget) {
  MeasureDisturbedAgain(
      rounds_, timed_.size(), paired_.rounds, seed_, budget,
      [this](const std::vector<std::size_t>& order) { return MeasureChecked(order); });
  for (const std::size_t index : timed_) {
    Entrant& entrant = entrants_[index];
    std::vector<double> perByte;
    std::vector<std::vector<double>> spans(cell_.patterns.size());
    for (const std::size_t measurement : rounds_.measurements) {
      const RoundCounters& counters = entrant.measurements[measurement];
      entrant.rounds.push_back(counters);
      entrant.result->rounds.push_back(counters.ticks);
      perByte.push_back(counters.ticksPerByte);
      for (std::size_t k = 0; k < spans.size(); ++k) {
        spans[k].push_back(static_cast<double>(counters.spans[k]));
      }
    }
    for (const std::vector<double>& pattern : spans) {
      entrant.medianSpans.push_back(static_cast<std::uint64_t>(SpreadOf(pattern).median));
    }
    entrant.perByteSpread = SpreadOf(perByte);
    entrant.result->ticksPerByteSpread = entrant.perByteSpread;
    entrant.result->measuredAgain = rounds_.measuredAgain;
    for (std::size_t k = 0; k < entrant.medianSpans.size(); ++k) {
      if (SpanFellShort(entrant.callsPerSpan[k], entrant.medianSpans[k]))
        ++entrant.result->shortSpans;
    }
  }
}

void PairedCell::Report(benchmark::State& state, std::size_t candidate) {
  Entrant& entrant = entrants_[candidate];
  if (!entrant.error.empty()) {
    state.SkipWithError(entrant.error.c_str());
    return;
  }
  if (entrant.rounds.empty()) {
    state.SkipWithError((entrant.name + ": not measured in its cell's rounds").c_str());
    return;
  }
  const RoundCounters& round = entrant.rounds[entrant.reported++ % entrant.rounds.size()];
  for (auto _ : state) {
  }
  state.counters[kCounterTicks] = round.ticks;
  state.counters[kCounterTicksPerByte] = round.ticksPerByte;
  state.counters[kCounterTicksPerByteMin] = round.perByteMin;
  state.counters[kCounterTicksPerByteMax] = round.perByteMax;
  if (entrant.windows >= 0) state.counters[kCounterWindows] = entrant.windows;
  SetOccurrenceCounters(state, cell_);
  state.counters[kCounterRoundsCv] = entrant.perByteSpread.cv;
  state.counters[kCounterRoundMin] = entrant.perByteSpread.min;
  state.counters[kCounterRoundMax] = entrant.perByteSpread.max;
  state.counters[kCounterRoundsMeasuredAgain] = rounds_.measuredAgain;
  state.counters[kCounterSpansMeasuredAgain] = entrant.spansMeasuredAgain;
  SetSpanCounters(state.counters, entrant.callsPerSpan, entrant.medianSpans, paired_.emptySpan);
  // The rate of the calls in the round's spans, by the tick's measured length: Google
  // Benchmark's own bytes_per_second would divide by the time of this report.
  const double seconds = round.spanTicks * paired_.tickNanoseconds * 1e-9;
  if (seconds > 0)
    state.counters[kCounterBytesPerSecond] = static_cast<double>(round.bytes) / seconds;
}

PairedSweep::PairedSweep(const PairedRounds& paired, ProgressLine* progress)
    : paired_(paired), progress_(progress) {}

PairedCell& PairedSweep::AddCell(const Cell& cell) {
  cells_.push_back(std::make_unique<PairedCell>(cell, paired_));
  return *cells_.back();
}

void PairedSweep::MeasureOnce() {
  if (measured_) return;
  measured_ = true;
  const std::string filter = benchmark::GetBenchmarkFilter();
  // What the progress line's estimate counts: getting a cell ready (its check and the search
  // for its spans' calls) costs about two of its rounds.
  const double units = static_cast<double>(cells_.size()) * (paired_.rounds + 2.0);
  double done = 0;
  const std::string cellCount = std::to_string(cells_.size());
  std::vector<PairedCell*> timed;
  for (std::size_t index = 0; index < cells_.size(); ++index) {
    if (progress_ != nullptr) {
      progress_->Measuring("checking cell " + std::to_string(index + 1) + " of " + cellCount,
                           cells_[index]->Name(), done / units);
    }
    if (cells_[index]->Prepare(filter)) timed.push_back(cells_[index].get());
    done += 2;
  }
  // The passes' orders come from the run's seed, like the rounds' orders.
  for (const auto& [place, round] :
       PassSchedule(timed.size(), paired_.rounds, paired_.seed ^ NameHash("passes"))) {
    if (progress_ != nullptr) {
      progress_->Measuring(
          "round " + std::to_string(round + 1) + " of " + std::to_string(paired_.rounds),
          timed[place]->Name(), done / units);
    }
    timed[place]->MeasureRound(round);
    done += static_cast<double>(cells_.size()) / static_cast<double>(timed.size());
  }
  RemeasureBudget budget(std::uint64_t{paired_.rounds} * timed.size());
  for (PairedCell* cell : timed) cell->Finish(budget);
}

void RegisterPairedCells(const std::vector<Cell>& cells, const std::vector<Candidate>& candidates,
                         const PairedRounds& paired, ResultStore& store, ProgressLine* progress) {
  // Kept for the whole program: Google Benchmark calls the benchmarks after this returns.
  static std::unique_ptr<PairedSweep> sweep;
  sweep = std::make_unique<PairedSweep>(paired, progress);
  for (const Cell& cell : cells) {
    PairedCell& paired_cell = sweep->AddCell(cell);
    std::size_t index = 0;
    for (const Candidate& candidate : candidates) {
      if (!RunsIn(candidate, cell)) continue;
      const std::string name = store.Add(candidate, cell);
      paired_cell.Add(candidate, *store.Named(name), name);
      benchmark::RegisterBenchmark(name.c_str(),
                                   [&paired_cell, index, progress, name](benchmark::State& state) {
                                     sweep->MeasureOnce();
                                     if (progress != nullptr) progress->Started(name);
                                     paired_cell.Report(state, index);
                                   });
      ++index;
    }
  }
}
