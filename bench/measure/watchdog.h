// A proven searcher that still fails while it is timed (a state its proof did not reach): the
// watchdog names the candidate, the cell and the pattern, and leaves the result file as valid
// JSON holding what finished and the fault.
//
// Every call and span of a loaded searcher is a step (LoadedStep, prepared_search.h). A crash in
// a step is caught by the fault trap (platform/fault_trap.h), whose handler parks the faulting
// thread and hands the fault to the watchdog's thread; a step that stands still for the call
// bound is a searcher that never answers. Either way the watchdog redraws the progress line,
// says one line, rewrites the result file from the run's copy of it (ResultCopy) with the fault
// as the failed benchmark's entry, and ends the program with exit code 1. A step that stands
// still for kRedrawAfter already redraws the progress line, so that it names the cell where the
// run stands rather than the last one it had time to show.
#pragma once

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "bench/progress/progress.h"

// The result file as it would stand now: a JSON reporter of its own, fed what the display is
// fed (Collector::SetCopy).
class ResultCopy {
 public:
  ResultCopy();
  benchmark::BenchmarkReporter& Reporter() { return json_; }
  // Valid JSON: what was reported so far, then a failed entry of `benchmarkName` with `error`.
  std::string WithFailure(const std::string& benchmarkName, const std::string& error) const;

 private:
  std::ostringstream text_;
  std::ostringstream errors_;
  benchmark::JSONReporter json_;
};

// Starts the watchdog for the rest of the run. `resultPath` is the JSON file to rewrite on a
// fault (empty: none); `copy` its copy, null when there is none; `say` writes one of
// bmcompare's lines on standard error.
void StartWatchdog(double callBound, ProgressLine* progress, const ResultCopy* copy,
                   std::string resultPath, void (*say)(const std::string& line));
