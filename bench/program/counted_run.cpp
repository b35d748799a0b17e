/*
 * Chooses what counts events for a --counts run and records that choice with the results. A
 * process already under valgrind takes callgrind's counters; otherwise the processor's counters
 * are tried first, unless callgrind was asked for by name. When neither can be had in place, the
 * program either replaces itself with the same command under callgrind or throws a Refusal, which
 * main turns into exit code 2. The context must be added before the line that introduces the
 * counts is built, because that line reads the backend and cost model back from the store.
 */
#include "bench/program/counted_run.h"

#include <benchmark/benchmark.h>

#include "bench/common/refusal.h"
#include "bench/measure/cost_model.h"
#include "bench/record/record_keys.h"
#include "platform/child_process.h"

namespace {

// A word as a POSIX shell reads it back: as it is when it holds nothing the shell would
// interpret, else in single quotes.
std::string ShellWord(const std::string& word) {
  // An empty word counts as not plain and becomes '', since unquoted it would vanish from the
  // command line.
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789-_./=:,+%@") == std::string::npos;
  if (plain) return word;
  std::string quoted(1, '\'');
  for (const char c : word) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so this closes them, adds an escaped
      // quote and reopens them: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::vector<std::string> CallgrindCommandWords(int argc, char** argv) {
  std::vector<std::string> words = CallgrindCommand();
  const std::string self = OwnExecutablePath();
  // The executable's own path is preferred; argv[0] is only the fallback when that path comes back
  // empty.
  words.push_back(self.empty() ? std::string(argv[0]) : self);
  for (int at = 1; at < argc; ++at) words.emplace_back(argv[at]);
  return words;
}

// Where callgrind cannot serve, why; empty where it can be started.
std::string CallgrindMissing() {
  if (CallgrindCommand().empty()) {
    std::string why;
    // Called only for the reason it leaves in why; the returned counter is dropped.
    OpenCallgrindCounters(why);
    return why;
  }
  if (!FoundOnPath("valgrind")) {
    return "valgrind is not installed (on Debian: apt-get install valgrind)";
  }
  return {};
}

}  // namespace

std::string CountsUsage() {
  return "  --counts[=auto|perf|callgrind]\n"
         "                       count, not time: instructions per byte and, under\n"
         "                       callgrind, L1 and LL misses per byte, with an estimated\n"
         "                       cost from them. auto: the processor's counters, else the\n"
         "                       one-line command that runs the same arguments under\n"
         "                       callgrind (exit code 2); callgrind: runs it\n";
}

std::string CallgrindCommandLine(int argc, char** argv) {
  std::string line;
  for (const std::string& word : CallgrindCommandWords(argc, argv)) {
    if (!line.empty()) line += ' ';
    line += ShellWord(word);
  }
  return line;
}

std::unique_ptr<EventCounter> OpenCounter(const Options& options, int argc, char** argv) {
  std::string why;
  // This branch also ends the restart below: the replaced process gets the same
  // --counts=callgrind, finds itself under valgrind and opens the counters instead of starting
  // again.
  if (RunningUnderValgrind()) {
    if (options.counts == "perf") {
      throw Refusal(
          "--counts=perf: under valgrind the processor's counters would count "
          "valgrind itself; run without valgrind");
    }
    std::unique_ptr<EventCounter> counter = OpenCallgrindCounters(why);
    if (counter == nullptr) {
      throw Refusal("--counts: " + why + "; run: " + CallgrindCommandLine(argc, argv));
    }
    return counter;
  }
  if (options.counts != "callgrind") {
    std::unique_ptr<EventCounter> counter = OpenProcessorCounters(why);
    if (counter != nullptr) return counter;
  }
  // Empty for --counts=callgrind, where the processor's counters were not tried.
  const std::string perfWhy = why.empty() ? std::string() : why + "; ";
  const std::string missing = CallgrindMissing();
  if (!missing.empty()) {
    throw Refusal("--counts: no counter on this machine: " + perfWhy + missing);
  }
  if (options.counts == "perf") throw Refusal("--counts=perf: " + why);
  if (options.counts == "auto") {
    throw Refusal("--counts: " + perfWhy + "count under callgrind (or with --counts=callgrind): " +
                  CallgrindCommandLine(argc, argv));
  }
  // Control comes back only if the replacement failed, so the throw after it reports why.
  ReplaceProcess(CallgrindCommandWords(argc, argv), why);
  throw Refusal("--counts=callgrind: " + why);
}

void AddCountedContext(const EventCounter& counter, ResultStore& store) {
  benchmark::AddCustomContext(kContextMeasure, "counts");
  benchmark::AddCustomContext(kContextCountBackend, counter.Backend());
  benchmark::AddCustomContext(kContextCountBackendVersion, counter.Version());
  if (counter.SimulatesCaches()) {
    benchmark::AddCustomContext(kContextCountCaches, counter.CacheModel());
  }
  const std::string model = CostModelText(counter);
  benchmark::AddCustomContext(kContextCostModel, model);
  store.SetCounted(std::string(counter.Backend()) + " " + counter.Version(), model);
}

std::string CountsNotTimeLine(const ResultStore& store) {
  return "counts, not time: every figure is counted by " + store.CountedBackend() +
         "; estimate = " + store.CostModel();
}
