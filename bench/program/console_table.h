// Google Benchmark's console table as bmcompare shows it: the same rows, with the Time and CPU
// columns named for what they hold here. One iteration of a benchmark is not one search: in
// the scenario mode it is one span of many calls (measure/timed_loop.h), in the sweep the
// report of a round measured earlier (measure/paired_cell.h), so a bare "Time" would read as
// the time of a call.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

// What one iteration of a benchmark is, to name the columns by.
enum class IterationIs { kSpan, kReport };

// Google Benchmark's display for its flags (--benchmark_format, colour, tabular counters): its
// console table with the columns named "Span time" and "Span CPU" (kSpan) or "Report time" and
// "Report CPU" (kReport); the JSON and CSV displays as they are.
std::unique_ptr<benchmark::BenchmarkReporter> MakeDisplayReporter(IterationIs iteration);
