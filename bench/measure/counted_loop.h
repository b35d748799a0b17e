// The counted measure: a candidate's calls in a cell counted rather than timed, as one Google
// Benchmark run of one iteration.
//
// Every pattern's answer is checked first, as the timed loop checks it: for every benchmark of
// the run before any is counted (CheckBeforeCounting), while callgrind does not yet instrument
// the program, which then runs many times faster, so that only the counted spans and what runs
// between them pay for the simulation. Then each pattern's calls are made twice more to warm
// the caches, simulated or real, and counted a fourth time (prepared_search.h's CountedSpan):
// between the warm calls and the counted ones nothing is touched but the span's own frame, so the
// counted calls find in the caches what the warm ones left there, whatever ran before: the
// program's own work between cells, whose path and heap depend on the times it measures, moves no
// count. The K spans of a cell are read at once (a read under callgrind is a file written and read
// back), and the instructions of K empty spans, the counter's own start and pause, counted once per
// candidate, are taken off. The counters of a run:
//   instructions             the mean over the K patterns of the instructions per call,
//   instructions_per_byte    all K patterns' instructions per call over all the bytes they must
//                            look at (as ticks_per_byte is for the ticks),
//   l1_misses_per_byte       first-level misses (instruction and data) per byte, where the
//   ll_misses_per_byte       backend simulates caches, and the last level's,
//   cycles_per_byte          the processor's cycles per byte, where it counts them,
//   estimate, estimate_per_byte
//                            the cost model's figure (cost_model.h), the mean over the
//                            patterns per call, and per byte: what the summaries rank by in a
//                            counted run.
// A wrong answer, before or after the counting, ends the run as the timed loop's does.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/cell.h"
#include "bench/record/record_keys.h"
#include "platform/event_counter.h"

// The counters' names are the run's record's (bench/record/record_keys.h: kCounterInstructions
// and the rest), which the result store, the result file's readers and the guard read.

// Calls in a counted span. An exact backend needs one; the processor's counters, which an
// interrupt's return can move by an instruction or two, take the fewest of kNearExactSpans
// rounds of the cell's spans.
inline constexpr std::uint64_t kCountedCalls = 1;
inline constexpr std::uint32_t kNearExactSpans = 5;

// A counted run's counter, each candidate's empty span, and the checks made before counting.
struct CountingSession {
  EventCounter& counter;
  // By candidate: the instructions of one empty span, counted at its first cell.
  std::map<std::string, std::uint64_t> emptySpanInstructions{};
  // By benchmark name: the first wrong answer of its check (or its prepare's failure), empty
  // when every answer was right. A benchmark not here is checked where it is counted.
  std::map<std::string, std::string> checked{};
};

// Every benchmark of the run (those the filter selects) checked, as CountCell would check it, in
// the order the run makes them; called before the counter's Begin(), which starts the
// simulation.
void CheckBeforeCounting(const std::vector<Cell>& cells, const std::vector<Candidate>& candidates,
                         CountingSession& session);

// The candidate's check and counts in the cell, and its counters.
void CountCell(benchmark::State& state, const Candidate& candidate, const Cell& cell,
               CountingSession& session);
