// The one run of the benchmarks: a benchmark per cell and candidate that runs in it, run by
// Google Benchmark with the stack placed, its runs reported into the result store.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/cell.h"
#include "bench/measure/counted_loop.h"
#include "bench/measure/results.h"
#include "bench/progress/progress.h"

// Registers, cell by cell in order and within a cell candidate by candidate, a benchmark for
// every candidate that runs in the cell (RunsIn), each added to `store` and timed by the one
// loop (timed_loop.h), or with `counting` counted by the counted loop (counted_loop.h); `progress`,
// when there is one, hears when each starts. The cells, the candidates and the counter must outlive
// the run.
void RegisterCells(const std::vector<Cell>& cells, const std::vector<Candidate>& candidates,
                   ResultStore& store, ProgressLine* progress, CountingSession* counting = nullptr);

// Runs the benchmarks, reported to `reporter`, with the stack at one place modulo 4 KiB
// (platform/stack_placement.h) so that the tables the candidates build in their own frames meet
// the text at the same distance in every start. Returns how many benchmarks ran: 0 when the
// filter matched none.
std::size_t RunBenchmarksWithStackPlaced(benchmark::BenchmarkReporter& reporter);
