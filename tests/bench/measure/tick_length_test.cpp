// The tick's length against the wall clock, and bytes per second in bmcompare's words.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "bench/measure/tick_length.h"

namespace {

// Only what a duration can be checked for: the interval lasted at least as long as asked, and
// the tick came out positive.
TEST(TickLength, IsMeasuredOverTheWholeInterval) {
  const TickLength tick = MeasureTickLength();
  EXPECT_GE(tick.intervalNanoseconds, kTickCalibrationNanoseconds);
  EXPECT_GT(tick.nanoseconds, 0);
}

TEST(TickLength, GivesBytesPerSecondAndItsLine) {
  EXPECT_DOUBLE_EQ(BytesPerSecond(0.5, 0.4), 5e9);
  EXPECT_EQ(BytesPerSecond(0, 0.4), 0);
  EXPECT_EQ(BytesPerSecond(0.5, 0), 0);
  const std::pair<double, const char*> rates[] = {{5e9, "5.00 GB/s"},     {812e6, "812 MB/s"},
                                                  {999.6e6, "1.00 GB/s"}, {12.34e3, "12.3 kB/s"},
                                                  {7, "7.00 B/s"},        {3.2e15, "3200 TB/s"}};
  for (const auto& [rate, text] : rates) EXPECT_EQ(RateText(rate), text) << rate;
  TickLength tick;
  tick.nanoseconds = 0.41666;
  tick.intervalNanoseconds = 5'000'300;
  EXPECT_EQ(TickLengthLine(tick),
            "a tick is 0.417 ns on this machine (the time-stamp counter against the wall clock "
            "over 5 ms)");
}

}  // namespace
