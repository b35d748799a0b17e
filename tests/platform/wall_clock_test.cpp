// The wall clock bmcompare calibrates the time-stamp counter against: it never steps back, and
// an interval that holds a sleep is at least as long as the sleep.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/wall_clock.h"

TEST(MonotonicNanoseconds, NeverStepsBackAndCoversASleep) {
  constexpr std::uint32_t kSleep = 30;  // milliseconds
  const std::uint64_t before = MonotonicNanoseconds();
  std::uint64_t previous = before;
  for (int read = 0; read < 1000; ++read) {
    const std::uint64_t now = MonotonicNanoseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
  SleepMilliseconds(kSleep);
  // A lower bound alone: a slow or busy machine only makes the interval longer. A whole
  // millisecond of slack for a clock and a sleep that each round to their own tick.
  EXPECT_GE(MonotonicNanoseconds() - before, (kSleep - 1) * std::uint64_t{1000000});
}
