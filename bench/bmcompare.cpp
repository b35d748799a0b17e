// bmcompare: bmbench's four routines side by side with their textbook class baselines and with
// what the standard library and the C library offer, on bmbench's own scenarios or on the
// user's text and patterns. Built on Google Benchmark: its flags, statistics and output formats
// all work; bmcompare adds the result checks, the time-stamp-counter counter and the summary.
//
// Exit codes: 0 when every timed result was right, 1 when a check failed, 2 for bad input
// (a filter that matches no benchmark included).
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/c_library.h"
#include "bench/candidate_list.h"
#include "bench/candidates.h"
#include "bench/command_line.h"
#include "bench/escape.h"
#include "bench/loaded_candidates.h"
#include "bench/progress.h"
#include "bench/run_benchmarks.h"
#include "bench/summary.h"
#include "bench/sweep.h"
#include "bench/workload.h"

namespace {

// Defaults that make a ratio repeat from one start to the next in about 30 seconds. Many short
// repetitions in random order spread every benchmark over the whole run, so a disturbance of a
// few seconds, or a drift of the clock rate, falls on a candidate and its reference alike, and
// the median of each leaves out the repetitions it spoiled. How they were chosen, and what
// they give, is in docs/bmcompare.md. They go in front of the user's
// arguments, and Google Benchmark lets a later flag override an earlier one, so every one of
// them can still be set on the command line.
const char* const kDefaultFlags[] = {
    "--benchmark_repetitions=30",
    "--benchmark_min_time=0.0125",
    "--benchmark_enable_random_interleaving=true",
    "--benchmark_display_aggregates_only=true",
};

void PrintHelp() {
  std::cout << CommandLineUsage() << LoadedCandidateUsage() << CLibraryLeftOut()
            << "Defaults, each of them overridden by the same flag given:\n";
  for (const char* flag : kDefaultFlags) std::cout << "  " << flag << '\n';
  std::cout << '\n';
  benchmark::PrintDefaultHelp();
}

// A stream buffer that keeps what is written until Release(), then writes it and everything
// after it to `target`.
class HeldBackStream : public std::streambuf {
 public:
  explicit HeldBackStream(std::ostream& target) : target_(target) {}
  void Release() {
    if (released_) return;
    released_ = true;
    target_ << held_;
    held_.clear();
  }
  const std::string& held() const { return held_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    if (released_) {
      target_.put(byte);
    } else {
      held_ += byte;
    }
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    if (released_) {
      target_.write(bytes, count);
    } else {
      held_.append(bytes, static_cast<std::size_t>(count));
    }
    return count;
  }
  int sync() override {
    if (released_) target_.flush();
    return 0;
  }

 private:
  std::ostream& target_;
  std::string held_;
  bool released_ = false;
};

int Refuse(const std::string& message) {
  std::cerr << "bmcompare: " << message << '\n';
  return 2;
}

// What the JSON (and the console's context lines) record about the inputs, so that a run can
// be traced back to the text and the patterns it searched.
void AddInputContext(const WorkloadSet& set) {
  const Workload& first = set.workloads.front();
  benchmark::AddCustomContext("bmcompare_text", set.textSource.empty() ? "bmbench's fixture text"
                                                                       : CLiteral(set.textSource));
  benchmark::AddCustomContext("bmcompare_text_bytes", std::to_string(first.n));
  std::string names;
  for (const Workload& workload : set.workloads) {
    names += (names.empty() ? "" : ",") + workload.name;
    benchmark::AddCustomContext("bmcompare_pattern_" + workload.name, CLiteral(workload.pattern));
    benchmark::AddCustomContext("bmcompare_expected_" + workload.name,
                                std::to_string(workload.expected));
  }
  benchmark::AddCustomContext("bmcompare_scenarios", names);
  // Google Benchmark shuffles the repetitions from a random device of its own.
  benchmark::AddCustomContext("bmcompare_seed", "none");
}

}  // namespace

int main(int argc, char** argv) {
  if (WantsSweep(argc, argv)) return RunSweep(argc, argv);
  const CommandLine line = ParseCommandLine(argc, argv);
  if (!line.error.empty()) return Refuse(line.error);
  if (line.help) {
    PrintHelp();
    return 0;
  }

  std::vector<char*> arguments{line.rest.front()};
  for (const char* flag : kDefaultFlags) arguments.push_back(const_cast<char*>(flag));
  arguments.insert(arguments.end(), line.rest.begin() + 1, line.rest.end());
  int count = static_cast<int>(arguments.size());
  // Google Benchmark writes its own complaint about a flag value it cannot parse and leaves the
  // flag in place; bmcompare's one line below says it instead.
  std::ostringstream initializeErrors;
  std::streambuf* const standardError = std::cerr.rdbuf(initializeErrors.rdbuf());
  benchmark::Initialize(&count, arguments.data(), PrintHelp);
  std::cerr.rdbuf(standardError);
  if (count > 1) {
    return Refuse("unknown option or bad flag value '" + std::string(arguments[1]) +
                  "' (see --help)");
  }
  std::cerr << initializeErrors.str();
  std::vector<Candidate> candidates = Candidates();
  const std::string refused = AddLoadedCandidates(line.candidateFiles, candidates);
  if (!refused.empty()) return Refuse(refused);
  if (line.list) {
    // The format Google Benchmark's own reporter would write in: --benchmark_format.
    const std::unique_ptr<benchmark::BenchmarkReporter> format(
        benchmark::CreateDefaultDisplayReporter());
    PrintCandidateList(std::cout, candidates,
                       dynamic_cast<benchmark::JSONReporter*>(format.get()) != nullptr);
    return 0;
  }

  WorkloadsOrError input = WorkloadsFromCommandLine(line);
  if (!input.error.empty()) {
    std::cerr << input.error << '\n';
    return 2;
  }
  const WorkloadSet& set = input.set;
  AddInputContext(set);
  AddCandidateContext("scenarios", candidates);
  AddLoadedContext();

  std::unique_ptr<benchmark::BenchmarkReporter> display;
  if (!line.summaryOnly) display.reset(benchmark::CreateDefaultDisplayReporter());
  const bool console = dynamic_cast<benchmark::ConsoleReporter*>(display.get()) != nullptr;

  // Google Benchmark's console table shows progress itself; otherwise nothing would show until
  // the end. The total is known only without a filter (the filter's own matching is the
  // library's).
  std::unique_ptr<ProgressLine> progress;
  if (!console) {
    std::size_t total = 0;
    const std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "." || filter == "all") {
      for (const Workload& workload : set.workloads) {
        for (const Candidate& candidate : candidates) {
          if (Applies(candidate, workload)) ++total;
        }
      }
    }
    progress = std::make_unique<ProgressLine>(std::cerr, total);
  }
  // Scenario by scenario, as bmbench reports, so Google Benchmark's own table reads the same way.
  for (const Workload& workload : set.workloads) {
    for (const Candidate& candidate : candidates) {
      if (!Applies(candidate, workload)) continue;
      const std::string name = BenchmarkName(candidate, workload);
      benchmark::RegisterBenchmark(
          name.c_str(), [&candidate, &workload, &progress, name](benchmark::State& state) {
            if (progress) progress->Started(name);
            RunCandidate(state, candidate, workload);
          });
    }
  }

  SummaryCollector collector(display.get());
  if (progress) collector.OnBenchmarkDone([&progress](const std::string&) { progress->Done(); });
  // Google Benchmark's one line for a filter that matches nothing is held back and said as
  // bmcompare's own; once a run starts, everything on the reporters' error stream (the console's
  // context lines among it) goes straight through.
  HeldBackStream heldErrors(std::cerr);
  std::ostream runErrors(&heldErrors);
  collector.SetErrorStream(&runErrors);
  if (display) display->SetErrorStream(&runErrors);
  collector.OnContext([&heldErrors] { heldErrors.Release(); });
  const std::size_t ran = RunBenchmarksWithStackPlaced(collector);
  benchmark::Shutdown();
  if (progress) progress->Finish();
  if (ran == 0) {
    std::string message = heldErrors.held();
    while (!message.empty() && message.back() == '\n') message.pop_back();
    if (message.empty()) message = "--benchmark_filter matches no benchmark";
    return Refuse(message.substr(0, message.find('\n')));
  }
  heldErrors.Release();

  // Standard output belongs to JSON or CSV when one of them was asked for; the summary then
  // goes to standard error, where it cannot break a reader of that format.
  const bool summaryToOutput = console || line.summaryOnly;
  // Nothing was measured when Google Benchmark only listed the benchmarks.
  if (!collector.cells().empty()) {
    PrintSummary(summaryToOutput ? std::cout : std::cerr, collector, candidates, set);
  }
  if (collector.failures() != 0) {
    // Without a display the errors have not been shown yet.
    if (!display) {
      for (const auto& [name, cell] : collector.cells()) {
        if (cell.failed) std::cerr << "bmcompare: " << cell.error << '\n';
      }
    }
    std::cerr << "bmcompare: " << collector.failures()
              << " benchmark(s) returned a wrong result; see the errors above\n";
    return 1;
  }
  return 0;
}
