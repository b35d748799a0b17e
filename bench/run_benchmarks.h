// Google Benchmark's run of every registered benchmark that the filter matches, the one way both
// of bmcompare's modes start it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

// Runs the benchmarks, reported to `reporter`, with the stack at one place modulo 4 KiB
// (platform/stack_placement.h) so that the tables the candidates build in their own frames meet
// the text at the same distance in every start. Returns how many benchmarks ran: 0 when the
// filter matched none.
std::size_t RunBenchmarksWithStackPlaced(benchmark::BenchmarkReporter& reporter);
