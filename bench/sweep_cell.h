// One cell of bmcompare's sweep as a candidate sees it: a text of one family, a pattern length m
// and a set of K patterns (found or absent), and the timed loop that turns the candidate's calls
// on those patterns into the cell's counters.
//
// A cell's figure: every pattern's calls are timed on the time-stamp counter in one span of at
// least kSweepSpanTicks (as many calls as that takes, at least one), so the serializing reads
// at the span's ends stay below a percent of it; one checked call per pattern comes first, and
// warms the caches. One benchmark iteration is one such span per pattern; the counters of a
// run are
//   ticks               the mean over the K patterns of the ticks per call,
//   ticks_per_byte      all K patterns' ticks per call over all the text bytes they must look at,
//   ticks_per_byte_min  the smallest of the K patterns' ticks per byte,
//   ticks_per_byte_max  the largest,
// and Google Benchmark's median over the repetitions is the cell's figure.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cycle_counter.h"
#include "search/routines.h"

enum class PatternSet : std::uint8_t {
  kFound,   // substrings cut from the text: the search stops at the first occurrence
  kAbsent,  // occurring nowhere in the text: the search looks at all of it
};

const char* PatternSetName(PatternSet set);

struct SweepPattern {
  std::string bytes;
  std::int32_t expected;  // the first occurrence, by a plain reference search; -1 for none
  // What any correct search must look at: up to the end of the first occurrence, or the text.
  std::uint64_t bytesSearched;
};

// A text in bmbench's block layout (workload.h): the text, then room for the longest pattern
// staged behind it, then one spare byte, so every candidate's contract holds, BMFen's included.
struct SweepText {
  std::vector<std::uint8_t> block;
  std::uint32_t n = 0;
};

struct SweepCell {
  std::string family;  // no '/': it is one field of the benchmark name
  std::uint32_t m = 0;
  PatternSet set = PatternSet::kFound;
  std::shared_ptr<SweepText> text;     // shared by the cells of a family where the text is one
  std::vector<SweepPattern> patterns;  // empty when the set has no pattern of this length: n/a
  // Per candidate and pattern, the calls of a timed span, found in the candidate's first run
  // (repetition) in the cell and kept for the others.
  mutable std::map<std::string, std::vector<std::uint64_t>> callsPerSpan{};
  // On the text-size axis (--text-sizes): the family's own name and the size its text was made
  // to, `family` being "NAME@SIZE"; otherwise `family` and 0.
  std::string baseFamily{};
  std::uint64_t axisSize = 0;
};

// "rand4/m64/absent": the cell's part of its benchmark names.
std::string CellName(const SweepCell& cell);

// Copies pattern k behind the text, where every candidate reads it. Outside any timing.
void StageSweepPattern(const SweepCell& cell, std::size_t k);

// A candidate's whole run in a cell: checks its answer for every pattern, then times it.
using SweepTimer = void (*)(benchmark::State& state, const SweepCell& cell,
                            const char* candidateName);

// Long enough that the two serializing counter reads of a span (thousands of ticks on a
// virtual machine) stay below a percent; short enough that a cell of K patterns with cheap
// calls takes a few milliseconds.
inline constexpr std::uint64_t kSweepSpanTicks = std::uint64_t{1} << 18;

namespace sweep_detail {

std::string WrongAnswer(const char* candidateName, const SweepCell& cell, std::size_t k,
                        std::int32_t answer);

// A bound on the calls of a span, for a call that the compiler or the processor makes free.
inline constexpr std::uint64_t kMostCallsPerSpan = std::uint64_t{1} << 20;

// Calls in a span for a pattern whose `calls` calls took `ticks`.
std::uint64_t CallsPerSpan(std::uint64_t calls, std::uint64_t ticks);

// Sets the four counters from each pattern's ticks over its calls.
void SetCounters(benchmark::State& state, const SweepCell& cell,
                 const std::vector<std::uint64_t>& ticks, const std::vector<std::uint64_t>& calls);

}  // namespace sweep_detail

// The timed loop every candidate shares. `searchFor(k)` gives a callable that makes one call of
// the candidate on pattern k, staged (the library searchers built once outside: see
// TimeSweepPrebuilt). A wrong answer, before or after the timing, ends the run through
// SkipWithError with candidate, family, m, set and pattern index, so it never gets a figure.
template <typename SearchFor>
void TimeSweepCell(benchmark::State& state, const SweepCell& cell, const char* candidateName,
                   SearchFor searchFor) {
  const std::size_t patternCount = cell.patterns.size();
  // Found by the first repetition, kept for the others.
  std::vector<std::uint64_t>& callsPerSpan = cell.callsPerSpan[candidateName];
  for (std::size_t k = 0; k < patternCount; ++k) {
    StageSweepPattern(cell, k);
    auto search = searchFor(k);
    // The check, which also brings the text into the caches before the timing.
    const std::int32_t answer = search();
    if (answer != cell.patterns[k].expected) {
      state.SkipWithError(sweep_detail::WrongAnswer(candidateName, cell, k, answer).c_str());
      return;
    }
    if (callsPerSpan.size() > k) continue;
    // Doubles the calls until they fill a quarter of a span, then scales up to a whole one: a
    // single call short enough for the counter reads to dominate would mislead.
    for (std::uint64_t calls = 1;; calls *= 2) {
      SerializeExecution();
      const std::uint64_t before = ReadTimeStampCounter();
      for (std::uint64_t call = 0; call < calls; ++call) benchmark::DoNotOptimize(search());
      SerializeExecution();
      const std::uint64_t ticks = ReadTimeStampCounter() - before;
      if (ticks >= kSweepSpanTicks / 4 || calls >= sweep_detail::kMostCallsPerSpan) {
        callsPerSpan.push_back(sweep_detail::CallsPerSpan(calls, ticks));
        break;
      }
    }
  }
  std::vector<std::uint64_t> ticks(patternCount, 0);
  std::vector<std::uint64_t> calls(patternCount, 0);
  for (auto _ : state) {
    for (std::size_t k = 0; k < patternCount; ++k) {
      StageSweepPattern(cell, k);
      auto search = searchFor(k);
      std::int32_t answer = 0;
      SerializeExecution();
      const std::uint64_t before = ReadTimeStampCounter();
      for (std::uint64_t call = 0; call < callsPerSpan[k]; ++call) {
        // Through a const: with GCC, Google Benchmark 1.7's DoNotOptimize of a writable value
        // (an asm operand "+m,r") lost the calls' result in the -O1 sanitizer build, and the
        // check below read 0.
        const std::int32_t result = search();
        benchmark::DoNotOptimize(result);
        answer = result;
      }
      SerializeExecution();
      const std::uint64_t after = ReadTimeStampCounter();
      if (answer != cell.patterns[k].expected) {
        state.SkipWithError(sweep_detail::WrongAnswer(candidateName, cell, k, answer).c_str());
        return;
      }
      ticks[k] += after - before;
      calls[k] += callsPerSpan[k];
    }
  }
  sweep_detail::SetCounters(state, cell, ticks, calls);
}

// A candidate behind the routines' common call in a sweep cell, on the pattern staged behind
// the text. With a routine's own adapter as `Call` the loop calls the routine directly.
template <SearchCall Call>
void SweepCall(benchmark::State& state, const SweepCell& cell, const char* candidateName) {
  const std::uint8_t* const text = cell.text->block.data();
  const std::uint32_t n = cell.text->n;
  const std::uint8_t* const pattern = text + n;
  const std::uint32_t m = cell.m;
  TimeSweepCell(state, cell, candidateName,
                [=](std::size_t) { return [=] { return Call(0, text, n, pattern, m); }; });
}
