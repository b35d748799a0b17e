#include "bench/measure/counted_loop.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bench/measure/benchmark_filter.h"
#include "bench/measure/cost_model.h"
#include "bench/measure/timed_loop.h"

namespace {

// The fewest of each event: an exact backend's rounds are all equal.
EventCounts Fewest(const EventCounts& a, const EventCounts& b) {
  return {std::min(a.instructions, b.instructions), std::min(a.cycles, b.cycles),
          std::min(a.level1Misses, b.level1Misses), std::min(a.lastLevelMisses, b.lastLevelMisses)};
}

// A cell's counts that could not be read, or a wrong answer: the run ends with its message.
struct CountFailed {
  std::string message;
};

EventCounts ReadOrFail(EventCounter& counter, const Candidate& candidate, const Cell& cell) {
  EventCounts counts;
  std::string why;
  if (!counter.Read(counts, why)) {
    throw CountFailed{std::string(candidate.name) + " in " + cell.where +
                      ": the counts could not be read: " + why};
  }
  return counts;
}

// Every pattern's span of `calls` calls, its answer checked.
void CountSpans(const PreparedSearch& search, const Candidate& candidate, const Cell& cell,
                std::uint64_t calls, EventCounter& counter) {
  for (std::size_t k = 0; k < cell.patterns.size(); ++k) {
    Stage(cell, k);
    Answer answer;
    if (cell.set == PatternSet::kEvery) {
      search.CountedEvery(k, calls, counter, answer.every);
    } else {
      search.Counted(k, calls, counter, answer.first);
    }
    if (calls != 0 && !Expected(cell, k, answer)) {
      throw CountFailed{WrongAnswer(candidate.name, cell, k, answer)};
    }
  }
}

// The instructions of the candidate's empty span, counted once.
std::uint64_t EmptySpanInstructions(const PreparedSearch& search, const Candidate& candidate,
                                    const Cell& cell, CountingSession& session) {
  const auto known = session.emptySpanInstructions.find(candidate.name);
  if (known != session.emptySpanInstructions.end()) return known->second;
  std::int32_t unused = 0;
  Stage(cell, 0);
  search.Counted(0, 0, session.counter, unused);
  const std::uint64_t instructions = ReadOrFail(session.counter, candidate, cell).instructions;
  session.emptySpanInstructions[candidate.name] = instructions;
  return instructions;
}

// The cell's calls' counts, the empty spans' instructions taken off.
EventCounts CountCalls(const PreparedSearch& search, const Candidate& candidate, const Cell& cell,
                       CountingSession& session) {
  EventCounter& counter = session.counter;
  const std::uint64_t emptySpans = EmptySpanInstructions(search, candidate, cell, session) *
                                   static_cast<std::uint64_t>(cell.patterns.size());
  const std::uint32_t rounds = counter.SimulatesCaches() ? 1 : kNearExactSpans;
  // The spans' own start and pause, each pattern's once without a call and dropped: their code
  // and data are then in the caches when the counted spans run them, whatever ran between this
  // cell and the last.
  CountSpans(search, candidate, cell, 0, counter);
  counter.Forget();
  EventCounts fewest;
  for (std::uint32_t round = 0; round < rounds; ++round) {
    CountSpans(search, candidate, cell, kCountedCalls, counter);
    EventCounts counted = ReadOrFail(counter, candidate, cell);
    counted.instructions -= std::min(counted.instructions, emptySpans);
    fewest = round == 0 ? counted : Fewest(fewest, counted);
  }
  return fewest;
}

}  // namespace

void CheckBeforeCounting(const std::vector<Cell>& cells, const std::vector<Candidate>& candidates,
                         CountingSession& session) {
  // Every entry made first, so that what the checks allocate and free is freed in one piece:
  // the allocator's bins are then as they were before, and a search that allocates in its call
  // (std::bm_per_call) finds them alike in every run when it is counted. With the entries made
  // between the checks, its instructions per call moved by up to 0.6 % between two quick sweeps.
  const std::string filter = benchmark::GetBenchmarkFilter();
  std::vector<std::pair<const Candidate*, const Cell*>> checks;
  std::vector<std::string*> wrongAnswers;
  for (const Cell& cell : cells) {
    for (const Candidate& candidate : candidates) {
      if (!RunsIn(candidate, cell)) continue;
      const std::string name = BenchmarkName(candidate, cell);
      if (!FilterSelects(filter, name)) continue;
      checks.emplace_back(&candidate, &cell);
      wrongAnswers.push_back(&session.checked[name]);
    }
  }
  for (std::size_t at = 0; at < checks.size(); ++at) {
    const Candidate& candidate = *checks[at].first;
    const Cell& cell = *checks[at].second;
    const PreparedOrFailure prepared = Prepared(candidate, cell);
    *wrongAnswers[at] = prepared.search == nullptr
                            ? prepared.failure
                            : FirstWrongAnswer(*prepared.search, candidate, cell, EmptySpan());
  }
}

void CountCell(benchmark::State& state, const Candidate& candidate, const Cell& cell,
               CountingSession& session) {
  const std::unique_ptr<PreparedSearch> search = PreparedOrSkipped(state, candidate, cell);
  if (search == nullptr) return;
  const auto checked = session.checked.find(BenchmarkName(candidate, cell));
  if (checked == session.checked.end()) {
    if (!CheckedEveryPattern(state, *search, candidate, cell)) return;
  } else if (!checked->second.empty()) {
    state.SkipWithError(checked->second.c_str());
    return;
  }
  EventCounts counts;
  for (auto _ : state) {
    try {
      counts = CountCalls(*search, candidate, cell, session);
    } catch (const CountFailed& failed) {
      state.SkipWithError(failed.message.c_str());
      return;
    }
  }
  const EventCounter& counter = session.counter;
  double bytes = 0;
  for (const CellPattern& pattern : cell.patterns) {
    bytes += static_cast<double>(pattern.bytesSearched);
  }
  // Per call: the K spans made kCountedCalls calls each.
  const double calls = static_cast<double>(cell.patterns.size() * kCountedCalls);
  const auto perByte = [&](double count) {
    return count / static_cast<double>(kCountedCalls) / bytes;
  };
  const double estimate = EstimatedCost(counts, counter);
  state.counters[kCounterInstructions] = static_cast<double>(counts.instructions) / calls;
  state.counters[kCounterInstructionsPerByte] = perByte(static_cast<double>(counts.instructions));
  if (counter.SimulatesCaches()) {
    state.counters[kCounterLevel1MissesPerByte] = perByte(static_cast<double>(counts.level1Misses));
    state.counters[kCounterLastLevelMissesPerByte] =
        perByte(static_cast<double>(counts.lastLevelMisses));
  }
  if (counter.CountsCycles()) {
    state.counters[kCounterCyclesPerByte] = perByte(static_cast<double>(counts.cycles));
  }
  state.counters[kCounterEstimate] = estimate / calls;
  state.counters[kCounterEstimatePerByte] = perByte(estimate);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) *
                          static_cast<std::int64_t>(kCountedCalls));
}
