// Which benchmarks a run's --benchmark_filter selects, known before Google Benchmark runs them:
// a cell's paired rounds (paired_cell.h) measure only the candidates that will be reported.
#pragma once

#include <string>

// Whether the filter selects the benchmark, as Google Benchmark 1.7 reads it: empty or "all"
// for every benchmark, a leading '-' for those that do not match the rest, else a POSIX
// extended regular expression found anywhere in the name.
bool FilterSelects(const std::string& filter, const std::string& benchmarkName);
