#include "bench/measure/timed_loop.h"

#include <algorithm>
#include <limits>

#include "peers/windows_visited.h"

namespace {

void SetCounters(benchmark::State& state, const Cell& cell, const std::vector<std::uint64_t>& ticks,
                 const std::vector<std::uint64_t>& calls) {
  double ticksSum = 0;
  double bytesSum = 0;
  double perByteMin = std::numeric_limits<double>::infinity();
  double perByteMax = 0;
  std::int64_t bytesProcessed = 0;
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    const double perCall = static_cast<double>(ticks[k]) / static_cast<double>(calls[k]);
    const auto bytes = static_cast<double>(cell.patterns[k].bytesSearched);
    ticksSum += perCall;
    bytesSum += bytes;
    perByteMin = std::min(perByteMin, perCall / bytes);
    perByteMax = std::max(perByteMax, perCall / bytes);
    bytesProcessed += static_cast<std::int64_t>(calls[k] * cell.patterns[k].bytesSearched);
  }
  state.counters[kCounterTicks] = ticksSum / static_cast<double>(ticks.size());
  state.counters[kCounterTicksPerByte] = ticksSum / bytesSum;
  state.counters[kCounterTicksPerByteMin] = perByteMin;
  state.counters[kCounterTicksPerByteMax] = perByteMax;
  state.SetBytesProcessed(bytesProcessed);
  SetOccurrenceCounters(state, cell);
}

}  // namespace

void SetOccurrenceCounters(benchmark::State& state, const Cell& cell) {
  if (cell.set != PatternSet::kEvery) return;
  state.counters[kCounterOccurrences] = cell.MeanOccurrences();
  state.counters[kCounterTextBytes] = cell.text->n;
}

double MeanWindows(const Candidate& candidate, const Cell& cell) {
  double windows = 0;
  for (std::size_t k = 0; k < cell.patterns.size(); ++k) {
    Stage(cell, k);
    const std::uint8_t* const text = cell.text->Data();
    windows +=
        static_cast<double>(WindowsVisited(*candidate.windowsOf, text, cell.text->n,
                                           text + cell.text->n, cell.m, cell.patterns[k].expected));
  }
  return windows / static_cast<double>(cell.patterns.size());
}

std::uint64_t CallsPerSpan(std::uint64_t calls, std::uint64_t ticks) {
  if (ticks == 0) return kMostCallsPerSpan;  // calls faster than the reads' noise
  const std::uint64_t scaled = (kSpanTicks * calls + ticks - 1) / ticks;
  return std::clamp<std::uint64_t>(scaled, 1, kMostCallsPerSpan);
}

std::uint64_t NetSpan(const PreparedSearch& search, const Cell& cell, std::size_t k,
                      std::uint64_t calls, std::uint64_t emptySpan, Answer& answer) {
  const std::uint64_t ticks = cell.set == PatternSet::kEvery
                                  ? search.SpanEvery(k, calls, answer.every)
                                  : search.Span(k, calls, answer.first);
  return ticks > emptySpan ? ticks - emptySpan : 0;
}

std::uint64_t FindCallsPerSpan(const PreparedSearch& search, const Cell& cell, std::size_t k,
                               std::uint64_t emptySpan, std::uint64_t oneCall) {
  for (std::uint64_t calls = 1;; calls *= 2) {
    const bool timed = calls == 1 && oneCall != kNotTimed;
    std::uint64_t fastest = timed ? oneCall : kNotTimed;
    for (std::uint32_t tries = timed ? 1 : 0;
         tries < kCalibrationTries && fastest >= kSpanTicks / 4; ++tries) {
      Answer answer;
      fastest = std::min(fastest, NetSpan(search, cell, k, calls, emptySpan, answer));
    }
    if (fastest >= kSpanTicks / 4 || calls >= kMostCallsPerSpan)
      return CallsPerSpan(calls, fastest);
  }
}

void AddSpanContext() {
  benchmark::AddCustomContext(kContextEmptySpanTicks, std::to_string(EmptySpan()));
}

void SetSpanCounters(benchmark::UserCounters& counters, const std::vector<std::uint64_t>& calls,
                     const std::vector<std::uint64_t>& spans, std::uint64_t emptySpan) {
  std::uint32_t shortSpans = 0;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    const std::string pattern = std::to_string(k);
    counters[RecordKey(kCounterCallsPerSpan, pattern)] = static_cast<double>(calls[k]);
    const double gross = static_cast<double>(spans[k] + emptySpan);
    counters[RecordKey(kCounterReadsShare, pattern)] =
        gross > 0 ? static_cast<double>(emptySpan) / gross : 0;
    if (SpanFellShort(calls[k], spans[k])) ++shortSpans;
  }
  counters[kCounterShortSpans] = shortSpans;
}

std::uint64_t CheckedSpan(const PreparedSearch& search, const Cell& cell, std::size_t k,
                          std::uint64_t emptySpan, Answer& answer) {
  return NetSpan(search, cell, k, 1, emptySpan, answer);
}

bool SpanFellShort(std::uint64_t calls, std::uint64_t ticks) {
  return calls < kMostCallsPerSpan && ticks < kSpanTicks / kShortSpanDivisor;
}

std::uint64_t EmptySpan() {
  // Enough tries for the fastest to be the reads' own cost on a busy core; a few milliseconds
  // where a read traps to the hypervisor.
  constexpr std::uint32_t kTries = 256;
  static const std::uint64_t fastest = [] {
    const auto nothing = [] { return std::int32_t{0}; };
    std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
    for (std::uint32_t attempt = 0; attempt < kTries; ++attempt) {
      std::int32_t answer = 0;
      least = std::min(least, TimedSpan(nothing, 0, answer));
    }
    return least;
  }();
  return fastest;
}

PreparedOrFailure Prepared(const Candidate& candidate, const Cell& cell) {
  try {
    return {candidate.prepare(cell, candidate.context), {}};
  } catch (const PrepareFailed& failed) {
    return {nullptr, PrepareFailure(candidate.name, cell, failed)};
  }
}

std::unique_ptr<PreparedSearch> PreparedOrSkipped(benchmark::State& state,
                                                  const Candidate& candidate, const Cell& cell) {
  PreparedOrFailure prepared = Prepared(candidate, cell);
  if (!prepared.failure.empty()) state.SkipWithError(prepared.failure.c_str());
  return std::move(prepared.search);
}

std::string FirstWrongAnswer(const PreparedSearch& search, const Candidate& candidate,
                             const Cell& cell, std::uint64_t emptySpan,
                             const AfterCheck& afterCheck) {
  for (std::size_t k = 0; k < cell.patterns.size(); ++k) {
    Stage(cell, k);
    Answer answer;
    const std::uint64_t oneCall = CheckedSpan(search, cell, k, emptySpan, answer);
    if (!Expected(cell, k, answer)) return WrongAnswer(candidate.name, cell, k, answer);
    if (afterCheck) afterCheck(k, oneCall);
  }
  return {};
}

bool CheckedEveryPattern(benchmark::State& state, const PreparedSearch& search,
                         const Candidate& candidate, const Cell& cell,
                         const AfterCheck& afterCheck) {
  const std::string wrong = FirstWrongAnswer(search, candidate, cell, EmptySpan(), afterCheck);
  if (!wrong.empty()) state.SkipWithError(wrong.c_str());
  return wrong.empty();
}

void MeasureCell(benchmark::State& state, const Candidate& candidate, const Cell& cell) {
  const std::unique_ptr<PreparedSearch> search = PreparedOrSkipped(state, candidate, cell);
  if (search == nullptr) return;
  const std::size_t patternCount = cell.patterns.size();
  const std::uint64_t emptySpan = EmptySpan();
  std::vector<std::uint64_t>& callsPerSpan = cell.callsPerSpan[candidate.name];
  const auto findCalls = [&](std::size_t k, std::uint64_t oneCall) {
    if (callsPerSpan.size() <= k) {
      callsPerSpan.push_back(FindCallsPerSpan(*search, cell, k, emptySpan, oneCall));
    }
    // One span of the calls found, or given by the candidate's first run in the cell, checks
    // them before they count.
    for (std::uint32_t again = 0; again < kMostRecalibrations; ++again) {
      Answer spanAnswer;
      if (!SpanFellShort(callsPerSpan[k],
                         NetSpan(*search, cell, k, callsPerSpan[k], emptySpan, spanAnswer)))
        break;
      callsPerSpan[k] = FindCallsPerSpan(*search, cell, k, emptySpan);
    }
  };
  if (!CheckedEveryPattern(state, *search, candidate, cell, findCalls)) return;
  std::vector<std::uint64_t> ticks(patternCount, 0);
  std::vector<std::uint64_t> calls(patternCount, 0);
  for (auto _ : state) {
    for (std::size_t k = 0; k < patternCount; ++k) {
      Stage(cell, k);
      Answer answer;
      ticks[k] += NetSpan(*search, cell, k, callsPerSpan[k], emptySpan, answer);
      if (!Expected(cell, k, answer)) {
        state.SkipWithError(WrongAnswer(candidate.name, cell, k, answer).c_str());
        return;
      }
      calls[k] += callsPerSpan[k];
    }
  }
  SetCounters(state, cell, ticks, calls);
  std::vector<std::uint64_t> meanSpans(patternCount, 0);
  for (std::size_t k = 0; k < patternCount; ++k) {
    meanSpans[k] = calls[k] == 0 ? 0 : ticks[k] / (calls[k] / callsPerSpan[k]);
  }
  SetSpanCounters(state.counters, callsPerSpan, meanSpans, emptySpan);
  if (cell.countWindows && candidate.windowsOf) {
    state.counters[kCounterWindows] = MeanWindows(candidate, cell);
  }
}
