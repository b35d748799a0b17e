#include "bench/measure/run_benchmarks.h"

#include <string>

#include "bench/measure/counted_loop.h"
#include "bench/measure/timed_loop.h"

#include "platform/stack_placement.h"

std::size_t RunBenchmarksWithStackPlaced(benchmark::BenchmarkReporter& reporter) {
  struct Run {
    benchmark::BenchmarkReporter* reporter;
    std::size_t ran;
  } run{&reporter, 0};
  RunWithStackAt(
      0,
      [](void* context) {
        Run& started = *static_cast<Run*>(context);
        started.ran = benchmark::RunSpecifiedBenchmarks(started.reporter);
      },
      &run);
  return run.ran;
}

void RegisterCells(const std::vector<Cell>& cells, const std::vector<Candidate>& candidates,
                   ResultStore& store, ProgressLine* progress, CountingSession* counting) {
  for (const Cell& cell : cells) {
    for (const Candidate& candidate : candidates) {
      if (!RunsIn(candidate, cell)) continue;
      const std::string name = store.Add(candidate, cell);
      benchmark::RegisterBenchmark(
          name.c_str(), [&candidate, &cell, progress, name, counting](benchmark::State& state) {
            if (progress != nullptr) progress->Started(name, state.max_iterations);
            if (counting != nullptr) {
              CountCell(state, candidate, cell, *counting);
            } else {
              MeasureCell(state, candidate, cell);
            }
          });
    }
  }
}
