// Google Benchmark timings of the routines on the benchmark's own fixture, for comparing
// changes side by side in one process. The console program's clocks-per-call figures come from
// the time-stamp counter instead; these come from the benchmark library's wall-clock timer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "driver/fixture.h"
#include "search/routines.h"

namespace {

void RunScenario(benchmark::State& state, const RoutineInfo& routine) {
  const auto scenario = static_cast<std::int32_t>(state.range(0));
  StagePattern(scenario);
  const std::uint32_t m = kPhrases[scenario - 1].length;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        routine.call(0, Corpus, static_cast<std::uint32_t>(kCorpusSize), PatternArea, m));
    benchmark::ClobberMemory();
  }
}

const int kRegistered = [] {
  for (const RoutineInfo& routine : kRoutines) {
    benchmark::RegisterBenchmark(routine.name, RunScenario, routine)->DenseRange(1, kScenarioCount);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
