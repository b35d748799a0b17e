// The span rules (bench/measure/timed_loop.h, paired_cell.h) against a scripted counter: a
// search whose spans take a fixed read cost plus a fixed cost per call, with an interruption
// injected where a test wants one. The calls of a span, a round measured again, a span measured
// again and a calibration found again must come out as they do undisturbed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/measure/paired_cell.h"
#include "bench/measure/results.h"
#include "bench/measure/timed_loop.h"

namespace {

// An interruption of the core: far longer than a span.
constexpr std::uint64_t kInterruptionTicks = 40 * kSpanTicks;

// The scripted counter: span s (0, 1, ... in the order timed) of `calls` calls takes
// readTicks + calls * callTicks, plus kInterruptionTicks for every s in `interrupted`. Each
// span's calls are logged.
struct SpanScript {
  std::uint64_t readTicks = 50;
  std::uint64_t callTicks = 6;
  std::set<std::size_t> interrupted;
  // Spans before this one are slow by kInterruptionTicks each: a disturbance that lasts.
  std::size_t slowUntil = 0;
  std::vector<std::uint64_t> callsOfSpan;

  std::uint64_t Span(std::uint64_t calls) {
    const std::size_t span = callsOfSpan.size();
    callsOfSpan.push_back(calls);
    const bool slow = interrupted.count(span) != 0 || span < slowUntil;
    return readTicks + calls * callTicks + (slow ? kInterruptionTicks : 0);
  }
};

class ScriptedSearch final : public PreparedSearch {
 public:
  ScriptedSearch(SpanScript& script, std::int32_t answer) : script_(script), answer_(answer) {}
  std::int32_t Call(std::size_t) const override { return answer_; }
  std::uint64_t Span(std::size_t, std::uint64_t calls, std::int32_t& answer) const override {
    answer = answer_;
    return script_.Span(calls);
  }
  // The every-occurrence search of a pattern that never occurs: no occurrence, timed alike.
  Occurrences Every(std::size_t) const override { return {}; }
  std::uint64_t SpanEvery(std::size_t, std::uint64_t calls, Occurrences& answer) const override {
    answer = {};
    return script_.Span(calls);
  }

 private:
  SpanScript& script_;
  std::int32_t answer_;
};

// The calls found after the answer's check, a span of one call, as the runs find them.
std::uint64_t CallsFound(SpanScript& script) {
  const ScriptedSearch search(script, -1);
  Cell cell;
  cell.set = PatternSet::kAbsent;
  cell.patterns.push_back({"bc", -1, 64});
  Answer answer;
  const std::uint64_t oneCall = CheckedSpan(search, cell, 0, script.readTicks, answer);
  return FindCallsPerSpan(search, cell, 0, script.readTicks, oneCall);
}

// The first span of the calibration with `calls` calls.
std::size_t SpanWithCalls(const std::vector<std::uint64_t>& log, std::uint64_t calls) {
  for (std::size_t span = 0; span < log.size(); ++span) {
    if (log[span] == calls) return span;
  }
  ADD_FAILURE() << "no span of " << calls << " calls";
  return 0;
}

// One interruption anywhere in the doubling (at its first call, at 8 calls, at its last step)
// leaves the calls of a span within a few percent of the undisturbed ones.
TEST(FindCallsPerSpan, OneInterruptionCannotShrinkTheCalls) {
  SpanScript quiet;
  const std::uint64_t undisturbed = CallsFound(quiet);
  // A quarter of a span at 6 ticks a call is reached at 16384 calls: about 43,690 a span.
  EXPECT_NEAR(static_cast<double>(undisturbed), kSpanTicks / 6.0, kSpanTicks / 6.0 * 0.01);
  const std::size_t places[] = {SpanWithCalls(quiet.callsOfSpan, 1),
                                SpanWithCalls(quiet.callsOfSpan, 8),
                                SpanWithCalls(quiet.callsOfSpan, quiet.callsOfSpan.back())};
  for (const std::size_t place : places) {
    SpanScript disturbed;
    disturbed.interrupted = {place};
    const auto calls = static_cast<double>(CallsFound(disturbed));
    EXPECT_NEAR(calls, static_cast<double>(undisturbed), 0.03 * static_cast<double>(undisturbed))
        << "interrupted at span " << place << " (" << quiet.callsOfSpan[place] << " calls)";
  }
}

// The reads' own cost is taken out of the calibration: a span of slow reads and cheap calls
// gets the calls that fill it with calls, not with reads.
TEST(FindCallsPerSpan, TakesTheEmptySpanOut) {
  SpanScript costlyReads;
  costlyReads.readTicks = 8000;
  EXPECT_NEAR(static_cast<double>(CallsFound(costlyReads)), kSpanTicks / 6.0,
              kSpanTicks / 6.0 * 0.01);
  EXPECT_EQ(CallsPerSpan(4, 0), kMostCallsPerSpan);
  EXPECT_EQ(CallsPerSpan(1, 10 * kSpanTicks), 1u);
}

TEST(SpanFellShort, IsAQuarterOfASpanBelowTheBound) {
  EXPECT_TRUE(SpanFellShort(5, kSpanTicks / kShortSpanDivisor - 1));
  EXPECT_FALSE(SpanFellShort(5, kSpanTicks / kShortSpanDivisor));
  EXPECT_FALSE(SpanFellShort(kMostCallsPerSpan, 10));  // free calls at the bound
}

// A sweep cell of two scripted candidates, measured as the sweep measures it.
struct ScriptedCell {
  static constexpr std::uint32_t kRounds = 7;
  static constexpr std::size_t kPatterns = 2;
  static constexpr std::uint64_t kReadsNoise = 10;
  SpanScript script;
  std::vector<std::uint64_t> switchesAtRead;  // the switch counter at each read; empty: none
  std::size_t read = 0;
  Cell cell;
  std::vector<Candidate> candidates;
  ResultStore store;
  std::vector<Result*> results;

  static std::unique_ptr<PreparedSearch> Prepare(const Cell&, const void* context) {
    return std::make_unique<ScriptedSearch>(*static_cast<SpanScript*>(const_cast<void*>(context)),
                                            -1);
  }

  ScriptedCell() {
    auto text = std::make_shared<CellText>();
    const std::string bytes(64, 'a');
    text->n = static_cast<std::uint32_t>(bytes.size());
    text->block.assign(bytes.begin(), bytes.end());
    text->block.resize(bytes.size() + 2 + 1);
    cell.name = "scripted/m2/absent";
    cell.where = "scripted, m 2, absent";
    cell.m = 2;
    cell.set = PatternSet::kAbsent;
    cell.text = text;
    for (std::size_t k = 0; k < kPatterns; ++k) cell.patterns.push_back(PatternIn(*text, "bc"));
    for (const char* name : {"first", "second"}) {
      candidates.push_back(Candidate{name,
                                     CandidateKind::kLibrary,
                                     nullptr,
                                     1,
                                     SearchAnswer::kSearchResult,
                                     std::nullopt,
                                     &Prepare,
                                     {},
                                     &script});
    }
  }

  // Each candidate's figure in each round.
  void Measure() {
    PairedRounds paired;
    paired.rounds = kRounds;
    paired.seed = 1;
    // The empty span as measured, a little short of the reads' cost: a span of few calls shows
    // the difference in its figure, as real reads' noise would.
    paired.emptySpan = script.readTicks - kReadsNoise;
    paired.switches = [this]() -> std::uint64_t {
      return switchesAtRead.empty() ? 0 : switchesAtRead[read++ % switchesAtRead.size()];
    };
    PairedCell paired_cell(cell, paired);
    for (const Candidate& candidate : candidates) {
      const std::string name = store.Add(candidate, cell);
      results.push_back(store.Named(name));
      paired_cell.Add(candidate, *results.back(), name);
    }
    ASSERT_TRUE(paired_cell.Prepare(""));
    for (std::uint32_t round = 0; round < kRounds; ++round) paired_cell.MeasureRound(round);
    RemeasureBudget budget(1000);
    paired_cell.Finish(budget);
  }
};

void ExpectUndisturbed(const ScriptedCell& scripted, const std::string& what) {
  for (const Result* result : scripted.results) {
    ASSERT_EQ(result->rounds.size(), ScriptedCell::kRounds) << what;
    for (const double figure : result->rounds) EXPECT_NEAR(figure, 6, 0.01) << what;
    EXPECT_EQ(result->shortSpans, 0u) << what;
  }
}

// An interrupted span in a round makes the round disturbed: it is measured again, and every
// round's figure is the calls' own. A span during which another thread ran is measured again at
// once. Calls found too few (every try of the calibration slow) make a span fall short: the
// calls are found again and the round measured again.
TEST(PairedCell, MeasuresAgainWhatADisturbanceSpoiled) {
  ScriptedCell quiet;
  quiet.Measure();
  ExpectUndisturbed(quiet, "quiet");
  EXPECT_EQ(quiet.results[0]->measuredAgain, 0u);
  const std::size_t calibrationSpans =
      quiet.script.callsOfSpan.size() - ScriptedCell::kRounds * 2 * ScriptedCell::kPatterns;

  ScriptedCell roundInterrupted;
  roundInterrupted.script.interrupted = {calibrationSpans + 3 * 2 * ScriptedCell::kPatterns + 1};
  roundInterrupted.Measure();
  ExpectUndisturbed(roundInterrupted, "an interrupted round");
  EXPECT_EQ(roundInterrupted.results[0]->measuredAgain, 1u);

  ScriptedCell switched;
  const std::size_t span = calibrationSpans + 5;
  switched.script.interrupted = {span};
  // Two reads a span, one before and one after: the count moves during span `span` alone.
  for (std::size_t read = 0; read < 2 * (span - calibrationSpans) + 4; ++read) {
    switched.switchesAtRead.push_back(read <= 2 * (span - calibrationSpans) ? 0 : 1);
  }
  switched.switchesAtRead.resize(1000, 1);
  switched.Measure();
  ExpectUndisturbed(switched, "a switched span");
  EXPECT_EQ(switched.results[0]->measuredAgain, 0u);  // the span, not the round, again

  ScriptedCell slowCalibration;
  // The first doubling step's tries, for both candidates and patterns: 1 call a span.
  slowCalibration.script.slowUntil = 4 * kCalibrationTries;
  slowCalibration.Measure();
  ExpectUndisturbed(slowCalibration, "a calibration slow throughout");
  EXPECT_EQ(slowCalibration.script.callsOfSpan[4 * kCalibrationTries + 0], 1u);
}

}  // namespace
