// bmcompare: bmbench's routines side by side with their textbook class baselines and with what
// the standard library and the C library offer, on bmbench's own scenarios, on the user's text
// and patterns, or over the sweep's families. Built on Google Benchmark: its flags, statistics
// and output formats all work; bmcompare adds the result checks, the time-stamp-counter
// counters and the summaries.
//
// One pipeline for both modes: the options (options.h), the mode's cells (modes.h), one
// benchmark per cell and candidate timed by the one loop (measure/), one result store, and the
// mode's renderer (report/).
//
// Exit codes: 0 when every timed or counted result was right, 1 when a check failed, 2 for bad
// input (a filter that matches no benchmark included) and for --counts where no counter serves.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/candidates/loaded_candidates.h"
#include "bench/common/refusal.h"
#include "bench/measure/results.h"
#include "bench/measure/run_benchmarks.h"
#include "bench/measure/timed_loop.h"
#include "bench/measure/watchdog.h"
#include "bench/program/console_table.h"
#include "bench/program/counted_run.h"
#include "bench/program/modes.h"
#include "bench/program/options.h"
#include "bench/progress/progress.h"
#include "bench/proof/proof.h"
#include "bench/report/candidate_list.h"

namespace {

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

// Every line bmcompare writes of its own on standard error begins here, and only here.
void Say(const std::string& line) { std::cerr << "bmcompare: " << line << '\n'; }

// One help text for both modes, whichever is asked for: the scenarios, the sweep, the
// defaults each puts before the user's Google Benchmark flags, then Google Benchmark's own.
void PrintHelp() {
  std::cout << HelpText();
  benchmark::PrintDefaultHelp();
}

// The repetitions of every benchmark: the last --benchmark_repetitions among the flags given
// to Google Benchmark (the mode's defaults first, the user's after them), else its own 1.
std::size_t RepetitionsOf(const std::vector<char*>& flags) {
  constexpr std::string_view kFlag = "--benchmark_repetitions=";
  std::size_t repetitions = 1;
  for (const char* flag : flags) {
    const std::string_view text(flag);
    if (text.substr(0, kFlag.size()) != kFlag) continue;
    repetitions = static_cast<std::size_t>(std::strtoull(text.data() + kFlag.size(), nullptr, 10));
  }
  return repetitions;
}

bool EveryBenchmark() {
  const std::string filter = benchmark::GetBenchmarkFilter();
  return filter.empty() || filter == "." || filter == "all";
}

// Whether the candidate is a loaded one that its proof left out.
bool LeftOut(const Candidate& candidate) {
  if (candidate.kind != CandidateKind::kLoaded) return false;
  const auto* calls = static_cast<const RuntimeSearcher*>(candidate.context);
  return calls->leftOut != nullptr && !calls->leftOut->empty();
}

int Run(int argc, char** argv) {
  const Options options = ReadOptions(argc, argv);
  const ProofSettings proofSettings = ProofSettingsOf(options);
  // This program started again by ProveLoadedSearchers, to prove one library.
  if (!options.proveLibrary.empty()) {
    return ProveLibrary(options.proveLibrary, options.proofInputs, options.proofReport,
                        proofSettings);
  }
  const Mode& mode = options.sweep ? SweepMode() : ScenarioMode();
  if (options.help) {
    PrintHelp();
    return 0;
  }
  std::unique_ptr<EventCounter> counter;
  if (!options.counts.empty() && !options.list) counter = OpenCounter(options, argc, argv);

  std::vector<char*> arguments{options.rest.front()};
  for (const char* flag : mode.defaultFlags) arguments.push_back(const_cast<char*>(flag));
  std::string repetitions = options.sweep ? SweepRepetitionsFlag(options) : std::string();
  if (!repetitions.empty()) arguments.push_back(repetitions.data());
  // A count repeats exactly: one call of each benchmark is its figure.
  if (counter) {
    for (const char* flag : kCountedFlags) arguments.push_back(const_cast<char*>(flag));
  }
  arguments.insert(arguments.end(), options.rest.begin() + 1, options.rest.end());
  // Read before Initialize, which takes the flags it knows out of the list.
  const std::size_t repetitionsEach = RepetitionsOf(arguments);
  int count = static_cast<int>(arguments.size());
  // Google Benchmark writes its own complaint about a flag value it cannot parse and leaves the
  // flag in place; bmcompare's one line about it says it instead.
  std::ostringstream initializeErrors;
  std::streambuf* const standardError = std::cerr.rdbuf(initializeErrors.rdbuf());
  benchmark::Initialize(&count, arguments.data(), PrintHelp);
  std::cerr.rdbuf(standardError);
  if (count > 1) RefuseLeftOver(options, arguments[1]);
  std::cerr << initializeErrors.str();

  std::vector<Candidate> candidates = Candidates();
  AddLoadedCandidates(options.candidateFiles, candidates);
  if (options.list) {
    // The format Google Benchmark's own reporter would write in: --benchmark_format.
    const std::unique_ptr<benchmark::BenchmarkReporter> format(
        benchmark::CreateDefaultDisplayReporter());
    PrintCandidateList(std::cout, candidates,
                       dynamic_cast<benchmark::JSONReporter*>(format.get()) != nullptr);
    return 0;
  }
  const std::unique_ptr<ModeRun> run = mode.make(options);
  for (const std::string& warning : run->Warnings()) Say(warning);
  // Every loaded searcher proved before any cell times it; one that fails is left out.
  const ProofOutcome proofs = ProveLoadedSearchers(run->cells(), proofSettings);
  for (const std::string& fault : proofs.faults) Say(fault);
  AddCandidateContext(mode.name, candidates);
  AddLoadedContext();
  ResultStore store;
  if (counter) {
    AddCountedContext(*counter, store);
    Say(CountsNotTimeLine(store));
  } else {
    AddSpanContext();
  }

  std::unique_ptr<benchmark::BenchmarkReporter> display;
  if (!options.summaryOnly) {
    display =
        MakeDisplayReporter(run->Paired() != nullptr ? IterationIs::kReport : IterationIs::kSpan);
  }
  const bool console = dynamic_cast<benchmark::ConsoleReporter*>(display.get()) != nullptr;

  // Google Benchmark's console table shows progress itself, which is enough for the scenarios.
  // With a filter the count and the estimate would be Google Benchmark's matching, not ours:
  // the line then shows the benchmarks done and the time alone.
  std::unique_ptr<ProgressLine> progress;
  std::map<std::string, double> work;
  if (!console || mode.progressBesideConsole) {
    std::size_t total = 0;
    double totalWork = 0;
    if (EveryBenchmark()) {
      for (const Cell& cell : run->cells()) {
        for (const Candidate& candidate : candidates) {
          if (!RunsIn(candidate, cell)) continue;
          ++total;
          const double cellWork = run->WorkOf(cell);
          work[BenchmarkName(candidate, cell)] = cellWork;
          totalWork += cellWork;
        }
      }
    }
    progress = std::make_unique<ProgressLine>(std::cerr, StandardErrorTarget(), total, totalWork);
    // The sweep measures in passes of its own and shows them; in the scenario mode Google
    // Benchmark runs the repetitions, interleaved, and they are what moves.
    if (run->Paired() == nullptr) progress->CountRepetitions(repetitionsEach);
  }
  std::unique_ptr<CountingSession> counting;
  if (counter) {
    if (progress) progress->NameRuns("counted");
    counting = std::make_unique<CountingSession>(CountingSession{*counter});
    RegisterCells(run->cells(), candidates, store, progress.get(), counting.get());
  } else if (const PairedRounds* paired = run->Paired()) {
    RegisterPairedCells(run->cells(), candidates, *paired, store, progress.get());
  } else {
    RegisterCells(run->cells(), candidates, store, progress.get());
  }

  Collector collector(store, display.get(), progress.get(), std::move(work));
  // Google Benchmark's one line for a filter that matches nothing is held back and said as
  // bmcompare's own; once a run starts, everything on the reporters' error stream (the console's
  // context lines among it) goes straight through.
  HeldBackStream heldErrors(std::cerr);
  std::ostream runErrors(&heldErrors);
  collector.SetErrorStream(&runErrors);
  if (display) display->SetErrorStream(&runErrors);
  collector.OnContext([&heldErrors] { heldErrors.Release(); });
  // A loaded searcher that passed its proof but fails while timed is named by the watchdog,
  // which leaves the JSON result file holding what finished.
  ResultCopy resultCopy;
  bool anyLoadedRuns = false;
  for (const Candidate& candidate : candidates) {
    anyLoadedRuns =
        anyLoadedRuns || (candidate.kind == CandidateKind::kLoaded && !LeftOut(candidate));
  }
  if (anyLoadedRuns) {
    const std::string format = GivenBenchmarkFlag(options, "--benchmark_out_format");
    const std::string resultPath = format.empty() || format == "json"
                                       ? GivenBenchmarkFlag(options, "--benchmark_out")
                                       : std::string();
    if (!resultPath.empty()) collector.SetCopy(&resultCopy.Reporter());
    StartWatchdog(proofSettings.callBound, progress.get(),
                  resultPath.empty() ? nullptr : &resultCopy, resultPath, &Say);
  }
  if (counter) {
    // Minutes in the default sweep, before the progress line moves.
    Say("every benchmark's answers checked first, outside the counting");
    CheckBeforeCounting(run->cells(), candidates, *counting);
    std::string why;
    if (!counter->Begin(why)) throw Refusal("--counts: " + why);
  }
  const std::size_t ran = RunBenchmarksWithStackPlaced(collector);
  benchmark::Shutdown();
  if (ran == 0) {
    std::string message = heldErrors.held();
    while (!message.empty() && message.back() == '\n') message.pop_back();
    if (message.empty()) message = "--benchmark_filter matches no benchmark";
    throw Refusal(message.substr(0, message.find('\n')) +
                  "; --list shows the candidates and families, --benchmark_list_tests=true "
                  "every benchmark's name");
  }
  heldErrors.Release();

  // Nothing was measured when Google Benchmark only listed the benchmarks.
  bool reported = false;
  for (const auto& entry : store.ByName()) reported = reported || entry.second.reported;
  if (!reported) return 0;
  // Standard output belongs to JSON or CSV when one of them was asked for; the summary then
  // goes to standard error, where it cannot break a reader of that format.
  run->Render(console || options.summaryOnly ? std::cout : std::cerr, store, candidates);
  // The benchmarks of the candidates left out fail too; their fault was said before the run.
  std::uint32_t leftOutBenchmarks = 0;
  for (const Candidate& candidate : candidates) {
    if (!LeftOut(candidate)) continue;
    for (const Cell& cell : run->cells()) {
      const Result* result = store.Find(candidate, cell);
      if (result != nullptr && result->failed) ++leftOutBenchmarks;
    }
  }
  const std::uint32_t wrong = store.Failures() - leftOutBenchmarks;
  if (wrong != 0) {
    // Without a display the errors have not been shown yet.
    if (!display) {
      for (const auto& [name, result] : store.ByName()) {
        if (result.failed && result.error.find(kLeftOutError) == std::string::npos) {
          Say(result.error);
        }
      }
    }
    Say(std::to_string(wrong) + " " + mode.failedUnits +
        " returned a wrong result; see the errors above");
  }
  if (!proofs.faults.empty()) {
    Say(std::to_string(proofs.faults.size()) +
        " candidate(s) left out after a fault in their proof; see the first lines");
  }
  return wrong != 0 || !proofs.faults.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const Refusal& refusal) {
    Say(refusal.what());
    return 2;
  } catch (const std::bad_alloc&) {
    // Input too large for this machine (Windows reads a device such as /dev/zero under Wine as
    // a file, up to the memory a 32-bit process has).
    Say("not enough memory for the input given");
    return 2;
  }
}
