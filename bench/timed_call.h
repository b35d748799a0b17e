// The timed loop every candidate runs in, and the one for candidates behind the routines'
// common call.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/workload.h"
#include "platform/cycle_counter.h"
#include "search/routines.h"

inline std::string WrongAnswer(const char* candidateName, const Workload& workload,
                               std::int32_t answer) {
  return std::string(candidateName) + " in " + workload.name + " returned " +
         std::to_string(answer) + ", expected " + std::to_string(workload.expected);
}

// The timed loop shared by every candidate. `search` makes one call of the candidate with the
// workload's arguments.
//
// The answer is checked before the timing, so a wrong candidate never gets a time, and again
// after it, so one whose answer drifts from call to call does not either. The time-stamp
// counter is read once around the whole loop, between serializing CPUIDs; the loop's own cost
// (Google Benchmark's counter and branch, about one tick) stays in the figure, as do the timer
// reads at the loop's two ends, spread over thousands of iterations.
template <typename Search>
void CheckAndTime(benchmark::State& state, const Workload& workload, const char* candidateName,
                  Search search) {
  std::int32_t answer = search();
  if (answer != workload.expected) {
    state.SkipWithError(WrongAnswer(candidateName, workload, answer).c_str());
    return;
  }
  SerializeExecution();
  const std::uint64_t ticksBefore = ReadTimeStampCounter();
  for (auto _ : state) {
    answer = search();
    benchmark::DoNotOptimize(answer);
  }
  SerializeExecution();
  const std::uint64_t ticksAfter = ReadTimeStampCounter();
  if (answer != workload.expected) {
    state.SkipWithError(WrongAnswer(candidateName, workload, answer).c_str());
    return;
  }
  state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticksAfter - ticksBefore),
                                               benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(workload.bytesSearched));
}

// A candidate behind the routines' common call. With a routine's own adapter as `Call` the
// adapter is inlined and the loop calls the routine directly, with the arguments bmbench's
// timer passes: start 0, the text, n, the staged pattern and m.
template <SearchCall Call>
void TimeCall(benchmark::State& state, const Workload& workload, const char* candidateName) {
  Stage(workload);
  const std::uint8_t* const text = workload.text;
  const std::uint32_t n = workload.n;
  const std::uint8_t* const pattern = workload.patternSlot;
  const std::uint32_t m = workload.m;
  CheckAndTime(state, workload, candidateName, [=] { return Call(0, text, n, pattern, m); });
}
