// The one timed loop: a candidate's run in a cell, as one Google Benchmark run.
//
// A cell's figure: every pattern's calls are timed on the time-stamp counter in one span of at
// least kSpanTicks (as many calls as that takes, at least one); one checked call per pattern
// comes first, and warms the caches. Every span's ticks are taken net of the empty span (the
// counter reads around no call, EmptySpan), as bmbench takes out its empty loop. The calls of
// a span are found in the candidate's first run in the cell (FindCallsPerSpan: the fastest of
// several tries at each doubling step, so that one interruption cannot shrink them) and kept
// for its other runs; every run first times one span of them, and finds them again while that
// span falls short of its length (SpanFellShort). One benchmark iteration is one span per
// pattern; the counters of a run are
//   ticks               the mean over the K patterns of the ticks per call,
//   ticks_per_byte      all K patterns' ticks per call over all the text bytes they must look at,
//   ticks_per_byte_min  the smallest of the K patterns' ticks per byte,
//   ticks_per_byte_max  the largest,
//   windows             (cells of one pattern, the textbook searches and the skip chains) the
//                       windows of the class's chain of moves, so ticks per window can be read,
//   occurrences         (the every-occurrence set) the mean over the K patterns of their
//                       occurrences, and
//   text_bytes          the bytes of its text, so ticks per occurrence can be read,
//   pattern<k>.calls_per_span, pattern<k>.reads_share, short_spans   (SetSpanCounters)
// and the bytes processed are the calls' bytes searched. Google Benchmark's median over the
// repetitions is the figure.
//
// The answer is checked before the timing, so a wrong candidate never gets a time, and after
// every span, so one whose answer drifts from call to call does not either: a wrong answer ends
// the run through SkipWithError with the one message of cell.h.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/cell.h"
#include "bench/record/record_keys.h"

// The length a span's calls fill. The two fenced counter reads around it cost about 50 ticks
// (0.02 % of it) and are taken out of it as the empty span; CPUID's reads cost 2,000 to 8,000
// ticks on a virtual machine, 1 to 3 % of it. Shorter spans, 2^16, made quick sweeps a third
// shorter but moved a quarter of the cells by more than 5 % between runs against a fifth at
// 2^18 (docs/sweep.md); a cell of K patterns with cheap calls still takes a few milliseconds.
inline constexpr std::uint64_t kSpanTicks = std::uint64_t{1} << 18;
// A bound on the calls of a span, for a call that the compiler or the processor makes free.
inline constexpr std::uint64_t kMostCallsPerSpan = std::uint64_t{1} << 20;
// Spans timed at each doubling step of the calibration that reaches a quarter of kSpanTicks:
// an interruption only lengthens a span, so the faster of two is the calls' own time unless
// both were interrupted, and then the rounds' check finds the calls again (SpanFellShort). A
// third try would cost a sweep a tenth more time: a pattern whose one call fills a span pays a
// whole call for each try.
inline constexpr std::uint32_t kCalibrationTries = 2;
// A span whose calls took less than kSpanTicks / kShortSpanDivisor fell short of its length:
// its calls were found too few (a calibration that every try of one step found slow), and the
// counter reads' noise weighs on each call by that much more.
inline constexpr std::uint64_t kShortSpanDivisor = 4;
// How often a pattern whose span fell short is calibrated again before its figures count;
// one that still falls short is marked (ShortSpans), never shown as a clean figure.
inline constexpr std::uint32_t kMostRecalibrations = 2;

// Calls in a span for a pattern whose `calls` calls took `ticks` (the empty span taken out).
std::uint64_t CallsPerSpan(std::uint64_t calls, std::uint64_t ticks);

// The ticks of `calls` searches of pattern k of the cell's kind (a call for the first
// occurrence, or in the every-occurrence set an every-occurrence search), less `emptySpan` (the
// reads' own cost, EmptySpan); 0 when the span was faster than that. `answer` is the last
// search's.
std::uint64_t NetSpan(const PreparedSearch& search, const Cell& cell, std::size_t k,
                      std::uint64_t calls, std::uint64_t emptySpan, Answer& answer);

// The calls of a span of pattern k: the calls are doubled until the fastest of
// kCalibrationTries spans of them fills a quarter of a span, and scaled up from it to a whole
// one; a step whose first try falls below the quarter doubles at once (a try is never faster
// than its calls). `oneCall`, when given, is a span of one call already timed (the answer's
// check, CheckedSpan), the first step's first try: a pattern whose one call fills a span then
// costs one call more, not two. Pattern k must be staged.
inline constexpr std::uint64_t kNotTimed = std::numeric_limits<std::uint64_t>::max();
std::uint64_t FindCallsPerSpan(const PreparedSearch& search, const Cell& cell, std::size_t k,
                               std::uint64_t emptySpan, std::uint64_t oneCall = kNotTimed);

// The check of pattern k's answer before any timing, made as a span of one call: its ticks
// (net of `emptySpan`), `answer` the call's. It also brings the text into the caches.
std::uint64_t CheckedSpan(const PreparedSearch& search, const Cell& cell, std::size_t k,
                          std::uint64_t emptySpan, Answer& answer);

// Whether `calls` calls that took `ticks` (net of the empty span) fell short of a span: less
// than kSpanTicks / kShortSpanDivisor, below the bound on the calls.
bool SpanFellShort(std::uint64_t calls, std::uint64_t ticks);

// The ticks of an empty span, the counter reads around no call: the fastest of many, measured
// once per run, taken out of every span.
std::uint64_t EmptySpan();

// Records the empty span in the run's context (kContextEmptySpanTicks), for every mode.
void AddSpanContext();

// The counters of a candidate's spans in a cell, per pattern k kCounterCallsPerSpan (the calls
// of its spans) and kCounterReadsShare (the empty span's share of its spans' ticks), and
// kCounterShortSpans, the patterns whose spans (`spans`, each a span's ticks net of `emptySpan`)
// fell short (SpanFellShort): a figure with short spans is marked, never shown as clean.
void SetSpanCounters(benchmark::UserCounters& counters, const std::vector<std::uint64_t>& calls,
                     const std::vector<std::uint64_t>& spans, std::uint64_t emptySpan);

// The windows counter of a cell of one pattern for a candidate with a windows counter (the
// textbook searches and the skip chains): the mean over the patterns of the windows its
// class's chain of moves visits, so that ticks per window can be read. Stages every pattern.
double MeanWindows(const Candidate& candidate, const Cell& cell);

// The candidate made ready for the cell, or the message its run ends with when its prepare
// failed (PrepareFailure, with the failing pattern), for a caller that ends the run later.
struct PreparedOrFailure {
  std::unique_ptr<PreparedSearch> search;  // null when the prepare failed
  std::string failure;                     // empty when it did not
};
PreparedOrFailure Prepared(const Candidate& candidate, const Cell& cell);

// Prepared, the run ended at once through SkipWithError when the prepare failed (null then).
std::unique_ptr<PreparedSearch> PreparedOrSkipped(benchmark::State& state,
                                                  const Candidate& candidate, const Cell& cell);

// Every pattern staged and its answer checked (CheckedSpan, net of `emptySpan`),
// `afterCheck(k, oneCall)` (when given) after each with the check's ticks; at the first wrong
// answer the one message of cell.h, for a caller that ends the run later; empty when every
// answer was right.
using AfterCheck = std::function<void(std::size_t, std::uint64_t)>;
std::string FirstWrongAnswer(const PreparedSearch& search, const Candidate& candidate,
                             const Cell& cell, std::uint64_t emptySpan,
                             const AfterCheck& afterCheck = {});

// FirstWrongAnswer net of EmptySpan(); false on a wrong answer, the run then ended through
// SkipWithError with its message.
bool CheckedEveryPattern(benchmark::State& state, const PreparedSearch& search,
                         const Candidate& candidate, const Cell& cell,
                         const AfterCheck& afterCheck = {});

// The every-occurrence set's counters, occurrences and text_bytes; none in the other sets.
void SetOccurrenceCounters(benchmark::State& state, const Cell& cell);

// The candidate's check and timing in the cell, and its counters.
void MeasureCell(benchmark::State& state, const Candidate& candidate, const Cell& cell);
