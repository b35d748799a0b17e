// A candidate made ready for one cell, and the span every timing is made of.
//
// Each candidate row (candidates.h) has one way to get ready for a cell, `prepare`: a search
// behind the routines' common call needs nothing (PerCall), a library searcher is built once per
// pattern outside the timing (Prebuilt), and a searcher known only at run time is called through
// its pointers with the state it prepared per pattern (ThroughPointers). Each is an instance of
// one template over the call it makes, so the calls of a span are direct calls of the candidate
// for every built-in row, inlined where the row's adapter is, as bmbench's own timer calls the
// routines; only the span itself is reached through the interface.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/cells/cell.h"
#include "platform/cycle_counter.h"
#include "platform/event_counter.h"
#include "reference/occurrences.h"
#include "search/routines.h"

class PreparedSearch {
 public:
  virtual ~PreparedSearch() = default;
  // One call on pattern k, staged behind the text: its first occurrence.
  virtual std::int32_t Call(std::size_t k) const = 0;
  // Every occurrence of pattern k, staged, by one call and one more after each occurrence
  // (reference/occurrences.h): one every-occurrence search.
  virtual Occurrences Every(std::size_t k) const = 0;
  // `calls` calls on pattern k, staged, between two fenced reads of the time-stamp counter: the
  // ticks they took. `answer` is set to the last call's answer.
  virtual std::uint64_t Span(std::size_t k, std::uint64_t calls, std::int32_t& answer) const = 0;
  // The same for `calls` every-occurrence searches.
  virtual std::uint64_t SpanEvery(std::size_t k, std::uint64_t calls,
                                  Occurrences& answer) const = 0;
  // `calls` calls on pattern k, staged, made once to warm the caches and then again between
  // the counter's Start() and Pause() (CountedSpan): what they did adds to what the counter
  // reads next. Here through Call(k); the candidates' own searches
  // (SearchThrough) make the calls directly, as their timed spans do.
  virtual void Counted(std::size_t k, std::uint64_t calls, EventCounter& counter,
                       std::int32_t& answer) const;
  // The same for `calls` every-occurrence searches, here through Every(k).
  virtual void CountedEvery(std::size_t k, std::uint64_t calls, EventCounter& counter,
                            Occurrences& answer) const;
};

// The span: the counter read once on each side of all the calls, each read between LFENCEs
// (ReadTimeStampCounterFenced): the calls start after the first read and have completed
// before the second. bmcompare is not bound to bmbench's CPUID, which traps to the hypervisor
// on a virtual machine: the reads, the empty span that every span's ticks are taken net of,
// cost 40 to 60 ticks here against 2,200 to 8,000 with CPUID (docs/sweep.md). The loop's own
// counter and branch stay in the figure.
template <typename Search, typename Answer>
std::uint64_t TimedSpan(const Search& search, std::uint64_t calls, Answer& answer) {
  Answer last{};
  const std::uint64_t before = ReadTimeStampCounterFenced();
  for (std::uint64_t call = 0; call < calls; ++call) {
    // Through a const: with GCC, Google Benchmark 1.7's DoNotOptimize of a writable value (an
    // asm operand "+m,r") lost the calls' result in the -O1 sanitizer build, and the check
    // after the span read 0.
    const Answer result = search();
    benchmark::DoNotOptimize(result);
    last = result;
  }
  const std::uint64_t after = ReadTimeStampCounterFenced();
  answer = last;
  return after - before;
}

// The counted span: the calls made kWarmRounds times uncounted, which warms the caches, then
// the same loop as the timed one, with the counter's start and pause where the counter reads
// are. Between the two loops nothing but this frame is touched, so the counted loop finds in
// the caches (callgrind's simulated ones included) what the warm loop left there, whatever ran
// before: one round is enough, as the counted calls touch the lines the warm ones did, in the
// same order, and a least-recently-used cache then holds for them what it held for the warm
// ones (a second round, tried, repeated the counts no better and took a third longer). A search
// that allocates in its call may still be given other memory, by the allocator's history. A
// template of its own, so that no timed span holds a client request.
inline constexpr std::uint64_t kWarmRounds = 1;
template <typename Search, typename Answer>
void CountedSpan(const Search& search, std::uint64_t calls, EventCounter& counter, Answer& answer) {
  for (std::uint64_t call = 0; call < kWarmRounds * calls; ++call) {
    const Answer result = search();
    benchmark::DoNotOptimize(result);
  }
  Answer last{};
  counter.Start();
  for (std::uint64_t call = 0; call < calls; ++call) {
    const Answer result = search();
    benchmark::DoNotOptimize(result);
    last = result;
  }
  counter.Pause();
  answer = last;
}

// A PreparedSearch from `calls.For(k)`, a callable `(text, n)` that searches those n bytes for
// pattern k, staged behind them: the cell's whole text, or the rest of it after an occurrence.
template <typename Calls>
class SearchThrough final : public PreparedSearch {
 public:
  SearchThrough(Calls calls, const Cell& cell)
      : calls_(std::move(calls)), text_(cell.text->Data()), n_(cell.text->n), m_(cell.m) {}
  std::int32_t Call(std::size_t k) const override { return calls_.For(k)(text_, n_); }
  Occurrences Every(std::size_t k) const override {
    return EveryOccurrence(calls_.For(k), text_, n_, m_);
  }
  std::uint64_t Span(std::size_t k, std::uint64_t calls, std::int32_t& answer) const override {
    return TimedSpan(First(k), calls, answer);
  }
  std::uint64_t SpanEvery(std::size_t k, std::uint64_t calls, Occurrences& answer) const override {
    return TimedSpan(All(k), calls, answer);
  }
  void Counted(std::size_t k, std::uint64_t calls, EventCounter& counter,
               std::int32_t& answer) const override {
    CountedSpan(First(k), calls, counter, answer);
  }
  void CountedEvery(std::size_t k, std::uint64_t calls, EventCounter& counter,
                    Occurrences& answer) const override {
    CountedSpan(All(k), calls, counter, answer);
  }

 private:
  // One call on the whole text, and one every-occurrence search: every value captured by copy,
  // so that the compiler keeps them in registers across the span's barriers, as it would for a
  // call written out in place.
  auto First(std::size_t k) const {
    return [search = calls_.For(k), text = text_, n = n_] { return search(text, n); };
  }
  auto All(std::size_t k) const {
    return [search = calls_.For(k), text = text_, n = n_, m = m_] {
      return EveryOccurrence(search, text, n, m);
    };
  }

  Calls calls_;
  const std::uint8_t* text_;
  std::uint32_t n_;
  std::uint32_t m_;
};

// A search behind the routines' common call, on the pattern staged behind the text: start 0,
// the text, n, the staged copy and m, as bmbench's timer passes them. The copy stays where it
// is for the rest of the text after an occurrence, which ends where the text ends: its address
// is taken once, so a call makes no more instructions than a call written out in place.
template <SearchCall Call>
struct CommonCalls {
  const std::uint8_t* pattern;  // the staged copy, right behind the text
  std::uint32_t m;
  auto For(std::size_t) const {
    return [pattern = pattern, m = m](const std::uint8_t* text, std::uint32_t n) {
      return Call(0, text, n, pattern, m);
    };
  }
};

template <SearchCall Call>
std::unique_ptr<PreparedSearch> PerCall(const Cell& cell, const void*) {
  return std::make_unique<SearchThrough<CommonCalls<Call>>>(
      CommonCalls<Call>{cell.text->Data() + cell.text->n, cell.m}, cell);
}

// A searcher object built once per pattern, on the pattern's own bytes, before any timing;
// `Search(searcher, text, n)` is its timed call. The searchers, and the tables they hold inside,
// start on a page of their own, as the texts do: where the heap would have put them depends on
// what the program allocated before, and with it which cache sets they share with the text, so
// that their cache misses moved from run to run.
template <typename Searcher,
          std::int32_t (*Search)(const Searcher&, const std::uint8_t*, std::uint32_t)>
struct PrebuiltCalls {
  std::vector<Searcher, PageAligned<Searcher>> searchers;
  auto For(std::size_t k) const {
    return [searcher = &searchers[k]](const std::uint8_t* text, std::uint32_t n) {
      return Search(*searcher, text, n);
    };
  }
};

template <typename Searcher,
          std::int32_t (*Search)(const Searcher&, const std::uint8_t*, std::uint32_t)>
std::unique_ptr<PreparedSearch> Prebuilt(const Cell& cell, const void*) {
  PrebuiltCalls<Searcher, Search> calls;
  calls.searchers.reserve(cell.patterns.size());
  for (const CellPattern& pattern : cell.patterns) {
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(pattern.bytes.data());
    calls.searchers.emplace_back(bytes, bytes + pattern.bytes.size());
  }
  return std::make_unique<SearchThrough<PrebuiltCalls<Searcher, Search>>>(std::move(calls), cell);
}

// A searcher known only at run time (loaded from a shared library, or made by a test): its
// calls go through these pointers, with `owner` passed back to each.
struct RuntimeSearcher {
  // A state for one pattern, made outside the timing; null when the searcher needs none. The
  // pointer itself may be null.
  void* (*prepare)(const void* owner, const std::uint8_t* pattern, std::uint32_t m);
  // One search of the staged pattern; `prepared` is prepare's state for it, or null.
  std::int32_t (*search)(const void* owner, const void* prepared, const std::uint8_t* text,
                         std::uint32_t n, const std::uint8_t* pattern, std::uint32_t m);
  // Frees a state prepare made; may be null.
  void (*release)(const void* owner, void* prepared);
  const void* owner;
  // Whether a null state from prepare is a failure rather than "no state needed".
  bool stateRequired;
  // Why the searcher is left out of every cell, when that is not empty; may be null.
  const std::string* leftOut = nullptr;
  // The row's name, for the watchdog's report (LoadedStep); may be null.
  const char* name = nullptr;
};

// The call or span of a searcher known only at run time that is under way, for the watchdog
// that names it when it crashes or never returns (measure/watchdog.h). ThroughPointers' search
// sets it around every call and span, outside the timed region.
struct LoadedStep {
  std::atomic<std::uint64_t> begun{0};  // steps begun so far
  std::atomic<bool> active{false};
  std::atomic<const char*> candidate{nullptr};
  std::atomic<const Cell*> cell{nullptr};
  std::atomic<std::size_t> pattern{0};
};

LoadedStep& CurrentLoadedStep();

// A prepare that failed, thrown by ThroughPointers: the run reports it as the candidate's error.
struct PrepareFailed {
  std::size_t pattern;  // the pattern's index in the cell
  // The whole error of a searcher left out (RuntimeSearcher::leftOut); empty for a null state.
  std::string leftOut{};
};

// What the error of a candidate left out says after the candidate and the cell.
inline constexpr char kLeftOutError[] = ": left out, its proof found ";

// The error of a candidate whose prepare failed in the cell.
std::string PrepareFailure(const char* candidateName, const Cell& cell,
                           const PrepareFailed& failed);

// The PreparedSearch of a RuntimeSearcher, which `context` points to.
std::unique_ptr<PreparedSearch> ThroughPointers(const Cell& cell, const void* context);
