// The counted measure's start: which counter --counts gets on this machine, or the one line
// that says why none, and what the result file records of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/measure/results.h"
#include "bench/program/options.h"
#include "platform/event_counter.h"

// Google Benchmark flags of a counted run, after the mode's defaults and before the user's flags:
// one iteration, one repetition.
inline constexpr const char* kCountedFlags[] = {"--benchmark_min_time=0",
                                                "--benchmark_repetitions=1"};

// The help lines of --counts, the same in both modes.
std::string CountsUsage();

// The counter for --counts (options.counts not empty). Under valgrind: callgrind's. Otherwise
// `auto` and `perf` take the processor's counters; where the kernel has none, `auto` refuses
// with the exact command that runs the same arguments under callgrind, and `callgrind` starts
// that command in this process's place (so this returns only under valgrind). Refuses
// (Refusal, exit code 2) in one line where neither backend can serve: no valgrind on PATH, a
// build without the client requests, the 32-bit Windows program.
std::unique_ptr<EventCounter> OpenCounter(const Options& options, int argc, char** argv);

// The command that runs bmcompare's arguments under callgrind, as one line a shell reads back.
std::string CallgrindCommandLine(int argc, char** argv);

// The result file's context of a counted run (bmcompare.measure, the backend, its version,
// the caches it simulates, the cost model), and the store's note of it for the summaries.
void AddCountedContext(const EventCounter& counter, ResultStore& store);

// The line every counted run says first: these are counts, not time.
std::string CountsNotTimeLine(const ResultStore& store);
