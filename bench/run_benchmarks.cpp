#include "bench/run_benchmarks.h"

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
