// Google Benchmark timings of the routines on the benchmark's own fixture, for comparing
// changes side by side in one process. The console program's clocks-per-call figures come from
// the time-stamp counter instead; these come from the benchmark library's wall-clock timer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "driver/fixture.h"
#include "search/search.h"

namespace {

// Range argument: the scenario, 1 to 4.
template <typename Call>
void RunScenario(benchmark::State& state, Call call) {
  const auto scenario = static_cast<std::int32_t>(state.range(0));
  StagePattern(scenario);
  const std::uint32_t m = kPhrases[scenario - 1].length;
  for (auto _ : state) {
    benchmark::DoNotOptimize(call(m));
    benchmark::ClobberMemory();
  }
}

void BM_BMBinS(benchmark::State& state) {
  RunScenario(state, [](std::uint32_t m) {
    return BMBinS(0, Corpus, kCorpusSize, PatternArea, static_cast<std::int32_t>(m));
  });
}
BENCHMARK(BM_BMBinS)->DenseRange(1, kScenarioCount);

void BM_BMB2(benchmark::State& state) {
  RunScenario(state, [](std::uint32_t m) {
    return BMB2(0, Corpus, static_cast<std::uint32_t>(kCorpusSize), PatternArea, m);
  });
}
BENCHMARK(BM_BMB2)->DenseRange(1, kScenarioCount);

void BM_BMDor(benchmark::State& state) {
  RunScenario(state, [](std::uint32_t m) { return BMDor(Corpus, kCorpusSize, PatternArea, m); });
}
BENCHMARK(BM_BMDor)->DenseRange(1, kScenarioCount);

void BM_BMFen(benchmark::State& state) {
  RunScenario(state, [](std::uint32_t m) { return BMFen(Corpus, PatternArea, m); });
}
BENCHMARK(BM_BMFen)->DenseRange(1, kScenarioCount);

}  // namespace

BENCHMARK_MAIN();
