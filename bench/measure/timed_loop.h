// The one timed loop: a candidate's run in a cell, as one Google Benchmark run.
//
// A cell's figure: every pattern's calls are timed on the time-stamp counter in one span of at
// least kSpanTicks (as many calls as that takes, at least one), so the serializing reads at the
// span's ends stay below a percent of it; one checked call per pattern comes first, and warms
// the caches. The calls of a span are found once, in the candidate's first run in the cell,
// and kept for its other runs (repetitions). One benchmark iteration is one span per pattern;
// the counters of a run are
//   ticks               the mean over the K patterns of the ticks per call,
//   ticks_per_byte      all K patterns' ticks per call over all the text bytes they must look at,
//   ticks_per_byte_min  the smallest of the K patterns' ticks per byte,
//   ticks_per_byte_max  the largest,
//   windows             (cells of one pattern, the textbook searches and the skip chains) the
//                       windows of the class's chain of moves, so ticks per window can be read,
//   occurrences         (the every-occurrence set) the mean over the K patterns of their
//                       occurrences, and
//   text_bytes          the bytes of its text, so ticks per occurrence can be read,
// and the bytes processed are the calls' bytes searched. Google Benchmark's median over the
// repetitions is the figure.
//
// The answer is checked before the timing, so a wrong candidate never gets a time, and after
// every span, so one whose answer drifts from call to call does not either: a wrong answer ends
// the run through SkipWithError with the one message of cell.h.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/cell.h"

// Long enough that the two serializing counter reads of a span (thousands of ticks on a
// virtual machine) stay below a percent; short enough that a cell of K patterns with cheap
// calls takes a few milliseconds.
inline constexpr std::uint64_t kSpanTicks = std::uint64_t{1} << 18;
// A bound on the calls of a span, for a call that the compiler or the processor makes free.
inline constexpr std::uint64_t kMostCallsPerSpan = std::uint64_t{1} << 20;

// Calls in a span for a pattern whose `calls` calls took `ticks`.
std::uint64_t CallsPerSpan(std::uint64_t calls, std::uint64_t ticks);

// One search of pattern k of the cell's kind, checked against the cell's answer: the first
// occurrence, or in the every-occurrence set every occurrence. The one message of cell.h when
// the answer is wrong, else empty. Pattern k must be staged.
std::string CheckedAnswer(const PreparedSearch& search, const char* name, const Cell& cell,
                          std::size_t k);

// A span of `calls` searches of pattern k of the cell's kind: its ticks. When the last answer is
// wrong, `wrong` is set to the one message of cell.h. Pattern k must be staged.
std::uint64_t CheckedSpan(const PreparedSearch& search, const char* name, const Cell& cell,
                          std::size_t k, std::uint64_t calls, std::string& wrong);

// The calls of a span of pattern k, found by doubling the calls until they fill a quarter of a
// span and scaling up to a whole one: a single call short enough for the counter reads to
// dominate would mislead. Pattern k must be staged.
std::uint64_t FindCallsPerSpan(const PreparedSearch& search, const Cell& cell, std::size_t k);

// The windows counter of a cell of one pattern for a candidate with a windows counter (the
// textbook searches and the skip chains): the mean over the patterns of the windows its
// class's chain of moves visits, so that ticks per window can be read. Stages every pattern.
double MeanWindows(const Candidate& candidate, const Cell& cell);

// The every-occurrence set's counters, occurrences and text_bytes; none in the other sets.
void SetOccurrenceCounters(benchmark::State& state, const Cell& cell);

// The candidate's check and timing in the cell, and its counters.
void MeasureCell(benchmark::State& state, const Candidate& candidate, const Cell& cell);
