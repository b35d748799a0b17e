// bmcompare: bmbench's four routines side by side with their textbook class baselines and with
// what the standard library and the C library offer, on bmbench's own scenarios or on the
// user's text and patterns. Built on Google Benchmark: its flags, statistics and output formats
// all work; bmcompare adds the result checks, the time-stamp-counter counter and the summary.
//
// Exit codes: 0 when every timed result was right, 1 when a check failed, 2 for bad input.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/c_library.h"
#include "bench/candidates.h"
#include "bench/summary.h"
#include "bench/workload.h"

namespace {

// Defaults that make a run without flags report medians and coefficients of variation in well
// under a minute. They go in front of the user's arguments, and Google Benchmark lets a later
// flag override an earlier one, so every one of them can still be set on the command line.
const char* const kDefaultFlags[] = {
    "--benchmark_repetitions=5",
    "--benchmark_min_time=0.05",
    "--benchmark_display_aggregates_only=true",
};

void PrintHelp() {
  std::cout << WorkloadUsage() << CLibraryLeftOut()
            << "Defaults, each of them overridden by the same flag given:\n";
  for (const char* flag : kDefaultFlags) std::cout << "  " << flag << '\n';
  std::cout << '\n';
  benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments{argv[0]};
  for (const char* flag : kDefaultFlags) arguments.push_back(const_cast<char*>(flag));
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data(), PrintHelp);

  // Google Benchmark has taken its own flags; whatever is left is bmcompare's.
  WorkloadsOrError input = WorkloadsFromArguments(count, arguments.data());
  if (!input.error.empty()) {
    std::cerr << input.error << '\n';
    return 2;
  }
  const WorkloadSet& set = input.set;
  const std::vector<Candidate>& candidates = Candidates();

  // Scenario by scenario, as bmbench reports, so Google Benchmark's own table reads the same way.
  for (const Workload& workload : set.workloads) {
    for (const Candidate& candidate : candidates) {
      if (!Applies(candidate, workload)) continue;
      benchmark::RegisterBenchmark(BenchmarkName(candidate, workload).c_str(),
                                   [&candidate, &workload](benchmark::State& state) {
                                     RunCandidate(state, candidate, workload);
                                   });
    }
  }

  benchmark::BenchmarkReporter& display = *benchmark::CreateDefaultDisplayReporter();
  SummaryCollector collector(display);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  // Standard output belongs to JSON or CSV when one of them was asked for; the summary then
  // goes to standard error, where it cannot break a reader of that format.
  const bool console = dynamic_cast<benchmark::ConsoleReporter*>(&display) != nullptr;
  if (!collector.cells().empty()) {
    PrintSummary(console ? std::cout : std::cerr, collector, candidates, set);
  }
  if (collector.failures() != 0) {
    std::cerr << "bmcompare: " << collector.failures()
              << " benchmark(s) returned a wrong result; see the errors above\n";
    return 1;
  }
  return 0;
}
