// Paired rounds (bench/measure/paired_rounds.h): the rounds' orders, the spread and the bounds
// of a median, the marks the summaries take from them, and disturbed rounds measured again.
#include "bench/measure/paired_rounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "bench/measure/benchmark_filter.h"

namespace {

TEST(RoundOrder, IsAPermutationThatASeedRepeats) {
  for (std::uint32_t round = 0; round < 20; ++round) {
    std::vector<std::size_t> order = RoundOrder(7, 42, round);
    EXPECT_EQ(order, RoundOrder(7, 42, round));
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
  }
  EXPECT_TRUE(RoundOrder(0, 1, 0).empty());
  EXPECT_EQ(RoundOrder(1, 1, 0), std::vector<std::size_t>{0});
}

// The generator's output is fixed by the C++ standard and the draw is written here, so these
// orders are the same on every platform: a run's seed repeats it anywhere.
TEST(RoundOrder, IsTheSameOnEveryPlatform) {
  EXPECT_EQ(RoundOrder(5, 1, 0), RoundOrder(5, 1, 0));
  const std::vector<std::size_t> first = RoundOrder(5, 1, 0);
  const std::vector<std::size_t> second = RoundOrder(5, 1, 1);
  EXPECT_NE(first, second);
  // Pinned: a change of the shuffle changes every stored run's orders.
  EXPECT_EQ(first, (std::vector<std::size_t>{4, 1, 2, 0, 3}));
}

// Over many rounds every candidate runs first, and no order is kept from round to round.
TEST(RoundOrder, PutsEveryCandidateFirstSometime) {
  std::set<std::size_t> firsts;
  std::set<std::vector<std::size_t>> orders;
  for (std::uint32_t round = 0; round < 60; ++round) {
    const std::vector<std::size_t> order = RoundOrder(4, 7, round);
    firsts.insert(order.front());
    orders.insert(order);
  }
  EXPECT_EQ(firsts.size(), 4u);
  EXPECT_GT(orders.size(), 12u);  // of the 24 orders of four
  EXPECT_NE(RoundOrder(6, 7, 3), RoundOrder(6, 8, 3));
}

// Every cell's rounds spread over the whole run: round r of every cell before round r + 1 of
// any, each (cell, round) once, and the cells of a pass in an order of their own.
TEST(PassSchedule, SpreadsEachCellsRoundsOverTheRun) {
  constexpr std::size_t kCells = 12;
  constexpr std::uint32_t kRounds = 5;
  const auto schedule = PassSchedule(kCells, kRounds, 7);
  ASSERT_EQ(schedule.size(), kCells * kRounds);
  std::set<std::pair<std::size_t, std::uint32_t>> seen;
  std::set<std::vector<std::size_t>> passOrders;
  for (std::uint32_t round = 0; round < kRounds; ++round) {
    std::vector<std::size_t> pass;
    for (std::size_t at = round * kCells; at < (round + 1) * kCells; ++at) {
      EXPECT_EQ(schedule[at].second, round) << at;
      EXPECT_LT(schedule[at].first, kCells);
      pass.push_back(schedule[at].first);
      seen.insert(schedule[at]);
    }
    passOrders.insert(pass);
  }
  EXPECT_EQ(seen.size(), kCells * kRounds);
  EXPECT_GT(passOrders.size(), 1u);
  EXPECT_EQ(PassSchedule(kCells, kRounds, 7), schedule);
}

// A span that another thread interrupted is measured again at once, the repeats counted, and
// the count of repeats is bounded so that a core kept busy costs a bounded time.
TEST(SpanWithoutSwitches, MeasuresAgainASpanAnotherThreadInterrupted) {
  struct Script {
    std::vector<std::uint64_t> switchesAtEachRead;  // the count at each read, in turn
    std::size_t read = 0;
    std::uint64_t spans = 0;
  };
  const auto run = [](Script& script, std::uint32_t& repeats) {
    return SpanWithoutSwitches([&script] { return 100 + script.spans++; },
                               [&script] { return script.switchesAtEachRead[script.read++]; },
                               repeats);
  };
  std::uint32_t repeats = 0;
  Script quiet{{4, 4}};
  EXPECT_EQ(run(quiet, repeats), 100u);
  EXPECT_EQ(repeats, 0u);

  Script twice{{4, 5, 5, 7, 7, 7}};  // the first two spans switched, the third not
  EXPECT_EQ(run(twice, repeats), 102u);
  EXPECT_EQ(repeats, 2u);

  Script busy{std::vector<std::uint64_t>(64)};
  for (std::size_t read = 0; read < busy.switchesAtEachRead.size(); ++read) {
    busy.switchesAtEachRead[read] = read;  // every span switched
  }
  repeats = 0;
  EXPECT_EQ(run(busy, repeats), 100u + kMostSpanRepeats);
  EXPECT_EQ(repeats, kMostSpanRepeats);
}

TEST(MedianBoundRank, IsTheWidestPairSureEnough) {
  // count, rank: 9 values give the 2nd and 8th (96 %; the 3rd and 7th give only 82 %).
  const std::pair<std::size_t, std::size_t> cases[] = {{1, 1}, {2, 1}, {5, 1},  {6, 1},  {7, 1},
                                                       {8, 2}, {9, 2}, {15, 4}, {31, 11}};
  for (const auto& [count, rank] : cases) EXPECT_EQ(MedianBoundRank(count), rank) << count;
  // The legends' figures: 1 - 2 P(fewer than rank of count fair coin flips come up heads).
  EXPECT_NEAR(MedianBoundConfidence(9), 1 - 2 * 10.0 / 512, 1e-12);
  EXPECT_NEAR(MedianBoundConfidence(5), 1 - 2 * 1.0 / 32, 1e-12);
}

TEST(SpreadOf, GivesMedianBoundsAndVariation) {
  const Spread odd = SpreadOf({3, 100, 1, 4, 2});
  EXPECT_EQ(odd.count, 5u);
  EXPECT_DOUBLE_EQ(odd.median, 3);
  EXPECT_DOUBLE_EQ(odd.min, 1);
  EXPECT_DOUBLE_EQ(odd.max, 100);
  EXPECT_DOUBLE_EQ(odd.low, 1);
  EXPECT_DOUBLE_EQ(odd.high, 100);
  EXPECT_NEAR(odd.cv, 43.6177 / 22, 1e-4);  // the sample deviation over the mean
  const Spread even = SpreadOf({4, 1, 3, 2, 8, 5, 7, 6, 9});
  EXPECT_DOUBLE_EQ(even.median, 5);
  EXPECT_DOUBLE_EQ(even.low, 2);
  EXPECT_DOUBLE_EQ(even.high, 8);
  EXPECT_DOUBLE_EQ(SpreadOf({2, 4}).median, 3);
  EXPECT_DOUBLE_EQ(SpreadOf({2, 2, 2}).cv, 0);
  EXPECT_EQ(SpreadOf({}).count, 0u);
}

// Load that hits a whole round hits every candidate in it and cancels in the round's ratio,
// while the candidates' own figures spread widely.
TEST(RoundRatios, CancelLoadThatHitsAWholeRound) {
  const double load[] = {1, 3.5, 1.2, 1, 2, 1.1, 4, 1, 1};
  RemeasureBudget budget(0);
  const CellRounds cell = MeasureRounds(2, 9, 5, budget, [&, round = 0](const auto&) mutable {
    const double factor = load[round++];
    return RoundMeasure{{1.5 * factor, 1.0 * factor}, 1000};
  });
  const Spread own = SpreadOf(cell.Of(0));
  EXPECT_GT(own.high / own.median, 1.5);
  const Spread ratio = SpreadOf(RoundRatios(cell.Of(0), cell.Of(1)));
  EXPECT_DOUBLE_EQ(ratio.median, 1.5);
  EXPECT_NEAR(ratio.cv, 0, 1e-12);
  EXPECT_FALSE(NoiseCouldMove(ratio));
  EXPECT_EQ(RoundRatios({1, 2, 3}, {2, 0, 3}), (std::vector<double>{0.5, 1}));
}

TEST(NoiseCouldMove, MarksBoundsBeyondTheShare) {
  const auto ratio = [](double low, double high) {
    Spread spread;
    spread.count = 9;
    spread.median = 1;
    spread.low = low;
    spread.high = high;
    return spread;
  };
  EXPECT_FALSE(NoiseCouldMove(ratio(1 - 0.9 * kNoiseMarkShare, 1 + 0.9 * kNoiseMarkShare)));
  EXPECT_TRUE(NoiseCouldMove(ratio(1, 1 + 1.1 * kNoiseMarkShare)));
  EXPECT_TRUE(NoiseCouldMove(ratio(1 - 1.1 * kNoiseMarkShare, 1)));
  EXPECT_FALSE(NoiseCouldMove(Spread{}));
}

TEST(SlowerThan, NeedsTheLowerBoundAboveTheThreshold) {
  struct Case {
    double low, median;
    SlowerVerdict verdict;
  };
  const Case cases[] = {{1.03, 1.05, SlowerVerdict::kSlower},
                        {1.02, 1.05, SlowerVerdict::kUndecided},
                        {0.90, 1.03, SlowerVerdict::kUndecided},
                        {0.90, 1.02, SlowerVerdict::kNotSlower},
                        {0.80, 0.95, SlowerVerdict::kNotSlower}};
  for (const Case& c : cases) {
    Spread spread;
    spread.count = 9;
    spread.low = c.low;
    spread.median = c.median;
    EXPECT_EQ(SlowerThan(spread, 1.02), c.verdict) << c.low << " " << c.median;
  }
}

TEST(DisturbedRounds, AreTheLongOnesLongestFirst) {
  EXPECT_EQ(DisturbedRounds({100, 101, 99, 400, 160, 100}), (std::vector<std::size_t>{3, 4}));
  EXPECT_EQ(DisturbedRounds({100, 149, 100}), std::vector<std::size_t>{});
  EXPECT_EQ(DisturbedRounds({100, 151, 100}), std::vector<std::size_t>{1});
  EXPECT_TRUE(DisturbedRounds({100, 900}).empty());
}

// A measure whose rounds take 1000 ticks but for the calls listed, which take 5000.
struct Bursts {
  std::set<int> slowCalls;
  int calls = 0;
  RoundMeasure operator()(const std::vector<std::size_t>&) {
    const bool slow = slowCalls.count(calls) != 0;
    const double figure = 10 + calls++;
    return RoundMeasure{{figure}, slow ? 5000u : 1000u};
  }
};

TEST(MeasureRounds, MeasuresADisturbedRoundAgain) {
  RemeasureBudget budget(100);
  Bursts bursts{{2}};
  const CellRounds cell = MeasureRounds(1, 7, 3, budget, std::ref(bursts));
  EXPECT_EQ(bursts.calls, 8);
  EXPECT_EQ(cell.measuredAgain, 1u);
  EXPECT_EQ(budget.Used(), 1u);
  EXPECT_EQ(cell.roundTicks, std::vector<std::uint64_t>(7, 1000));
  EXPECT_DOUBLE_EQ(cell.figures[2][0], 17);  // the eighth call's figure replaced the third's
  EXPECT_EQ(cell.measurements, (std::vector<std::size_t>{0, 1, 7, 3, 4, 5, 6}));
}

TEST(MeasureRounds, StopsAtTheCellsBoundAndTheRunsBudget) {
  // The fourth round is slow, and so is every round after the first nine.
  std::set<int> alwaysAfterTheFirst{3};
  for (int call = 9; call < 100; ++call) alwaysAfterTheFirst.insert(call);
  {
    RemeasureBudget budget(1000);
    Bursts bursts{alwaysAfterTheFirst};
    const CellRounds cell = MeasureRounds(1, 9, 3, budget, std::ref(bursts));
    EXPECT_EQ(cell.measuredAgain, kMostRemeasuresPerCell);
  }
  {
    RemeasureBudget budget(10);  // a tenth: one round for the whole run
    Bursts first{{1, 2}};
    EXPECT_EQ(MeasureRounds(1, 9, 3, budget, std::ref(first)).measuredAgain, 1u);
    Bursts second{{1}};
    EXPECT_EQ(MeasureRounds(1, 9, 3, budget, std::ref(second)).measuredAgain, 0u);
    EXPECT_EQ(budget.Used(), 1u);
  }
}

}  // namespace

namespace {

// The candidates a cell measures are those Google Benchmark will run under the same filter.
TEST(FilterSelects, ReadsTheFilterAsGoogleBenchmarkDoes) {
  struct Case {
    const char* filter;
    const char* name;
    bool selected;
  };
  const Case cases[] = {{"", "BMB2/rand4/m64/absent", true},
                        {"all", "BMB2/rand4/m64/absent", true},
                        {"^BMB2/", "BMB2/rand4/m64/absent", true},
                        {"^BMB2/", "BMBinS/rand4/m64/absent", false},
                        {"rand4|english", "BMDor/english/m2/found", true},
                        {"m(2|64)/absent$", "BMDor/rand2/m64/absent", true},
                        {"m(2|64)/absent$", "BMDor/rand2/m4/absent", false},
                        {"-^BMB2/", "BMB2/rand4/m64/absent", false},
                        {"-^BMB2/", "horspool/rand4/m64/absent", true},
                        // All but m = 2: the whole expression after the '-', "m2/", not "2/".
                        {"-m2/", "BMB2/rand4/m64/absent", true},
                        {"-m2/", "BMB2/rand4/m2/absent", false}};
  for (const Case& c : cases) EXPECT_EQ(FilterSelects(c.filter, c.name), c.selected) << c.filter;
}

}  // namespace
