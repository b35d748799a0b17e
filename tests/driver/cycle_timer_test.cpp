// The cycle timer: its arithmetic on counter readings a test scripts, the calls it times, the
// priority it measures at, and the processor's counter it reads in the program.
//
// The timer runs here as the program runs it (cycle_timer_loop.h), with three things swapped in:
// a counter that returns scripted readings and logs what the timer asks of it, spy routines
// that record every call the measured loop makes, and a loop counter that counts the values
// stored in it, one for each setting and one for each iteration of either loop.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <utility>

#include "console/console.h"
#include "driver/cycle_timer.h"
#include "driver/cycle_timer_loop.h"
#include "driver/fixture.h"
#include "driver/run_table.h"
#include "platform/cycle_counter.h"
#include "platform/process_priority.h"
#include "search/routines.h"

namespace {

struct SpyCall {
  std::uint32_t routine;  // the row of kRoutines whose spy was called
  std::int32_t start;
  const std::uint8_t* text;
  std::uint32_t n;
  const std::uint8_t* pattern;
  std::uint32_t m;
  bool operator==(const SpyCall&) const = default;
};

struct SpyLog {
  std::uint32_t calls;
  SpyCall first;
  bool allAlike;  // every later call had the first call's arguments
};

SpyLog spy;

// Stands in for row R of kRoutines. Returns the number of its call, so that the ResultCell
// shows which call's result was stored last.
template <std::uint32_t R>
std::int32_t Spy(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                 const std::uint8_t* pattern, std::uint32_t m) {
  const SpyCall call{R, start, text, n, pattern, m};
  if (spy.calls == 0) {
    spy.first = call;
  } else if (!(call == spy.first)) {
    spy.allAlike = false;
  }
  return static_cast<std::int32_t>(++spy.calls);
}

template <std::uint32_t... R>
constexpr std::array<RoutineInfo, kRoutineCount> SpiesOf(
    std::integer_sequence<std::uint32_t, R...>) {
  std::array<RoutineInfo, kRoutineCount> rows{kRoutines[R]...};
  ((rows[R].call = &Spy<R>), ...);
  return rows;
}

constexpr std::array<RoutineInfo, kRoutineCount> kSpyRoutines =
    SpiesOf(std::make_integer_sequence<std::uint32_t, kRoutineCount>{});

// Stands in for cycle_timer_state::LoopCounter, read and assigned as the loops do.
struct CountingLoopCounter {
  std::uint32_t value;
  std::uint32_t stores;
  operator std::uint32_t() const { return value; }
  CountingLoopCounter& operator=(std::uint32_t stored) {
    value = stored;
    ++stores;
    return *this;
  }
};

CountingLoopCounter countingLoopCounter;

constexpr std::size_t kReadCount = 4;

// What the scripted counter returns and what it saw: 'S' for each serialization and 'R' for
// each read in `log`, and at each read the calls made so far, the stores into the loop counter
// made so far and the process's priority.
struct CounterScript {
  std::array<std::uint64_t, kReadCount> readings;
  std::size_t reads;
  std::string log;
  std::array<std::uint32_t, kReadCount> callsAtRead;
  std::array<std::uint32_t, kReadCount> loopStoresAtRead;
  std::array<ProcessPriority, kReadCount> priorityAtRead;
};

CounterScript script;

struct ScriptedCounter {
  static void Serialize() { script.log += 'S'; }
  static std::uint64_t Read() {
    script.log += 'R';
    if (script.reads == kReadCount) {
      ADD_FAILURE() << "the timer reads the counter more than " << kReadCount << " times";
      return 0;
    }
    script.callsAtRead[script.reads] = spy.calls;
    script.loopStoresAtRead[script.reads] = countingLoopCounter.stores;
    script.priorityAtRead[script.reads] = CurrentProcessPriority();
    return script.readings[script.reads++];
  }
};

class CycleTimer : public ::testing::Test {
 protected:
  // Measures `run` with the spies, the counter returning `readings` in turn.
  static std::int32_t Measure(const ::Run& run,
                              const std::array<std::uint64_t, kReadCount>& readings) {
    spy = SpyLog{0, {}, true};
    script = CounterScript{readings, 0, "", {}, {}, {}};
    countingLoopCounter = CountingLoopCounter{0, 0};
    return MeasureCyclesWith<ScriptedCounter, kSpyRoutines, countingLoopCounter>(run);
  }

  static std::array<std::uint64_t, kReadCount> SomeReadings() { return {1000, 2000, 3000, 5000}; }
};

TEST_F(CycleTimer, PrintsTheRoutinesTicksLessTheEmptyLoopsPerCallRoundedHalfToEven) {
  constexpr std::uint64_t kTwoTo32 = std::uint64_t{1} << 32;
  struct Case {
    const char* what;
    std::uint64_t emptyStart;
    std::uint64_t emptyTicks;
    std::uint64_t measuredStart;
    std::uint64_t measuredTicks;  // less emptyTicks, the total
    const char* printed;
  };
  const Case cases[] = {
      {"total 0", 1000, 2000000, 5000000, 2000000, "0"},
      {"total 49,999: below a half", 1000, 2000000, 5000000, 2049999, "0"},
      {"total 50,000: a half, to the even 0", 1000, 2000000, 5000000, 2050000, "0"},
      {"total 50,001: above a half", 1000, 2000000, 5000000, 2050001, "1"},
      {"total 150,000: a half, up to the even 2", 1000, 2000000, 5000000, 2150000, "2"},
      {"total 250,000: a half, down to the even 2", 1000, 2000000, 5000000, 2250000, "2"},
      {"total 250,001", 1000, 2000000, 5000000, 2250001, "3"},
      {"total 350,000: a half, up to the even 4", 1000, 2000000, 5000000, 2350000, "4"},
      {"total 1,234,549,999", 70000, 300000, 9000000, 1234849999, "12345"},
      {"total -150,000: the empty loop took longer", 1000, 2150000, 5000000, 2000000, "-2"},
      {"total -250,000", 1000, 2250000, 5000000, 2000000, "-2"},
      {"total -250,001", 1000, 2250001, 5000000, 2000000, "-3"},
      {"total -50,000: a half, to the even 0", 1000, 2050000, 5000000, 2000000, "0"},
      {"total 5,000,000,000: past 32 bits", 1000, 7000, 90000, 5000007000, "50000"},
      {"average 2^32 + 7: its low 32 bits", 0, 100, 1000, (kTwoTo32 + 7) * 100000 + 100, "7"},
      {"average 2^31: its low 32 bits, negative", 0, 100, 1000, kTwoTo32 / 2 * 100000 + 100,
       "-2147483648"},
      {"average 3 * 2^31 + 5: its low 32 bits", 0, 100, 1000,
       (3 * (kTwoTo32 / 2) + 5) * 100000 + 100, "-2147483643"},
      {"average -(2^32 + 1): its low 32 bits", 0, (kTwoTo32 + 1) * 100000 + 100, 1000, 100, "-1"},
      {"readings that wrap past 2^64", ~std::uint64_t{0} - 999999, 2000000, ~std::uint64_t{0} - 99,
       2250000, "2"},
  };
  for (const Case& c : cases) {
    const std::int32_t clocks =
        Measure(RunTable[0], {c.emptyStart, c.emptyStart + c.emptyTicks, c.measuredStart,
                              c.measuredStart + c.measuredTicks});
    char printed[20];
    FormatDecimal(clocks, printed);
    EXPECT_STREQ(printed, c.printed) << c.what;
  }
}

TEST_F(CycleTimer, TimesTheCallsAloneBetweenSerializedReads) {
  Measure(RunTable[0], SomeReadings());
  // Serialize, read, set the counter, serialize, empty loop, serialize, read; serialize, read,
  // set the counter, serialize, measured loop, serialize, read.
  EXPECT_EQ(script.log, "SRSSRSRSSR");
  EXPECT_EQ(script.callsAtRead, (std::array<std::uint32_t, kReadCount>{0, 0, 0, 100000}));
}

// The empty loop cancels the measured loop's own iterations only if it makes as many: each
// interval holds one setting of the loop counter and 100,000 iterations, each storing once.
TEST_F(CycleTimer, RunsTheEmptyLoopAsOftenAsTheMeasuredLoop) {
  Measure(RunTable[0], SomeReadings());
  const auto& stores = script.loopStoresAtRead;
  EXPECT_EQ(stores[1] - stores[0], 1u + 100000u) << "stores into the loop counter, empty loop";
  EXPECT_EQ(stores[3] - stores[2], 1u + 100000u) << "stores into the loop counter, measured loop";
  EXPECT_EQ(countingLoopCounter.value, 0u);
}

// What a run's label says it measures: the row of kRoutines whose name opens it and the scenario
// whose wording follows the arrow. Read from the printed text alone, so that a run whose row
// points at another routine or scenario than its label names is seen as wrong.
struct Named {
  std::uint32_t routine;
  std::int32_t scenario;
};

Named NamedByLabel(const char* label) {
  const std::string text = label;
  Named named{kRoutineCount, 0};
  for (std::uint32_t row = 0; row < kRoutineCount; ++row) {
    if (text.rfind(std::string(kRoutines[row].name) + " ", 0) == 0) named.routine = row;
  }
  for (std::int32_t scenario = 1; scenario <= kScenarioCount; ++scenario) {
    const std::string wording = std::string("-> ") + kScenarios[scenario - 1].wording + "): ";
    if (text.size() >= wording.size() &&
        text.compare(text.size() - wording.size(), wording.size(), wording) == 0) {
      named.scenario = scenario;
    }
  }
  return named;
}

// Each run calls the routine its label names, exactly as often as the loop count, with the
// fixture's text and the pattern of the scenario its label names; the ResultCell keeps the last
// call's result. Every routine runs in every scenario, once.
TEST_F(CycleTimer, CallsTheRoutineItsLabelNamesLoopCountTimesWithThatScenariosPattern) {
  std::int32_t staged = 0;
  std::array<std::array<std::uint32_t, static_cast<std::size_t>(kScenarioCount)>, kRoutineCount>
      timesMeasured{};
  for (const ::Run& run : RunTable) {
    const Named named = NamedByLabel(run.label);
    ASSERT_LT(named.routine, kRoutineCount) << "no routine's name opens '" << run.label << "'";
    ASSERT_GE(named.scenario, 1) << "no scenario's wording ends '" << run.label << "'";
    if (run.scenario != staged) {
      StagePattern(run.scenario);
      staged = run.scenario;
    }
    Measure(run, SomeReadings());
    const auto m = static_cast<std::uint32_t>(std::strlen(kScenarios[named.scenario - 1].phrase));
    const SpyCall expected{named.routine, 0, Corpus, 30094, PatternArea, m};
    EXPECT_EQ(spy.calls, 100000u) << run.label;
    EXPECT_TRUE(spy.allAlike) << run.label;
    EXPECT_EQ(kRoutines[spy.first.routine].name, kRoutines[expected.routine].name) << run.label;
    EXPECT_EQ(spy.first.start, expected.start) << run.label;
    EXPECT_EQ(spy.first.text, expected.text) << run.label;
    EXPECT_EQ(spy.first.n, expected.n) << run.label;
    EXPECT_EQ(spy.first.pattern, expected.pattern) << run.label;
    EXPECT_EQ(spy.first.m, expected.m) << run.label;
    EXPECT_EQ(std::memcmp(PatternArea, kScenarios[named.scenario - 1].phrase, m), 0) << run.label;
    EXPECT_EQ(ResultCell, 100000) << run.label;
    ++timesMeasured[spy.first.routine][static_cast<std::size_t>(named.scenario - 1)];
  }
  for (std::uint32_t routine = 0; routine < kRoutineCount; ++routine) {
    for (std::int32_t scenario = 1; scenario <= kScenarioCount; ++scenario) {
      EXPECT_EQ(timesMeasured[routine][static_cast<std::size_t>(scenario - 1)], 1u)
          << kRoutines[routine].name << " in " << kScenarios[scenario - 1].name;
    }
  }
}

// High from before the first read to after the last, then normal: not back to the level the
// process had, so the measurement starts from below normal where the test may come back.
TEST_F(CycleTimer, MeasuresAtHighPriorityAndLeavesTheProcessAtNormal) {
  const bool permitted = HighPriorityPermitted();
  if (permitted) {
    SetBelowNormalPriority();
    ASSERT_EQ(CurrentProcessPriority(), ProcessPriority::kBelowNormal);
  } else if (CurrentProcessPriority() != ProcessPriority::kNormal) {
    GTEST_SKIP() << "this process may not raise its priority and does not run at normal "
                    "priority, so it cannot be seen to return to normal";
  }
  Measure(RunTable[0], SomeReadings());
  if (permitted) {
    for (std::size_t read = 0; read < kReadCount; ++read) {
      EXPECT_EQ(script.priorityAtRead[read], ProcessPriority::kHigh) << "at read " << read;
    }
  } else {
    std::cout
        << "[   NOTE   ] raising the priority is not permitted here (it needs privilege); only "
           "the return to normal priority is checked\n";
  }
  EXPECT_EQ(CurrentProcessPriority(), ProcessPriority::kNormal);
}

// The counter the programs read, across a sleep, both ways: bmbench's read after CPUID and
// bmcompare's read between LFENCEs. It must advance, by at least the sleep at the slowest rate
// any processor's counter runs at, and by no more than the wall time around both reads at the
// fastest. Both bounds lie ten times and more beyond the rates of real counters (half a
// gigahertz to a few); a counter read with its halves exchanged moves by some 2^32 times too
// much, or backwards. Descheduling between the reads widens both intervals alike.
TEST(TimeStampCounter, AdvancesAtAProcessorsRateAcrossASleep) {
  using Clock = std::chrono::steady_clock;
  constexpr double kSlowestTicksPerSecond = 5e7;
  constexpr double kFastestTicksPerSecond = 5e11;
  struct Read {
    const char* name;
    std::uint64_t (*read)();
  };
  const Read reads[] = {{"after CPUID",
                         [] {
                           SerializeExecution();
                           return ReadTimeStampCounter();
                         }},
                        {"between LFENCEs", [] { return ReadTimeStampCounterFenced(); }}};
  for (const Read& read : reads) {
    const Clock::time_point before = Clock::now();
    const std::uint64_t first = read.read();
    const Clock::time_point sleepStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const Clock::time_point sleepEnd = Clock::now();
    const std::uint64_t second = read.read();
    const Clock::time_point after = Clock::now();

    ASSERT_GT(second, first) << read.name;
    const auto ticks = static_cast<double>(second - first);
    const std::chrono::duration<double> slept = sleepEnd - sleepStart;
    const std::chrono::duration<double> around = after - before;
    EXPECT_GE(ticks, slept.count() * kSlowestTicksPerSecond)
        << read.name << " over " << slept.count() << " s";
    EXPECT_LE(ticks, around.count() * kFastestTicksPerSecond)
        << read.name << " over " << around.count() << " s";
  }
}

}  // namespace
