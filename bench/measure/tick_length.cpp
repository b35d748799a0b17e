#include "bench/measure/tick_length.h"

#include <cstdio>
#include <iterator>

#include "platform/cycle_counter.h"
#include "platform/wall_clock.h"

namespace {

struct ClockPair {
  double ticks;  // the midpoint of the counter reads around the wall-clock read
  std::uint64_t nanoseconds;
};

ClockPair ReadBoth() {
  SerializeExecution();
  const std::uint64_t before = ReadTimeStampCounter();
  const std::uint64_t nanoseconds = MonotonicNanoseconds();
  SerializeExecution();
  const std::uint64_t after = ReadTimeStampCounter();
  return {static_cast<double>(before) + static_cast<double>(after - before) / 2, nanoseconds};
}

}  // namespace

TickLength MeasureTickLength() {
  const ClockPair start = ReadBoth();
  ClockPair end = ReadBoth();
  while (end.nanoseconds - start.nanoseconds < kTickCalibrationNanoseconds) end = ReadBoth();
  TickLength tick;
  tick.intervalNanoseconds = end.nanoseconds - start.nanoseconds;
  const double ticks = end.ticks - start.ticks;
  if (ticks > 0) tick.nanoseconds = static_cast<double>(tick.intervalNanoseconds) / ticks;
  return tick;
}

double BytesPerSecond(double ticksPerByte, double tickNanoseconds) {
  if (ticksPerByte <= 0 || tickNanoseconds <= 0) return 0;
  return 1e9 / (ticksPerByte * tickNanoseconds);
}

std::string RateText(double bytesPerSecond) {
  static constexpr const char* kUnits[] = {"B/s", "kB/s", "MB/s", "GB/s", "TB/s"};
  std::size_t unit = 0;
  double value = bytesPerSecond;
  while (value >= 999.5 && unit + 1 < std::size(kUnits)) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  const char* format = value < 9.995 ? "%.2f %s" : value < 99.95 ? "%.1f %s" : "%.0f %s";
  std::snprintf(text, sizeof text, format, value, kUnits[unit]);
  return text;
}

std::string TickLengthLine(const TickLength& tick) {
  char text[160];
  std::snprintf(text, sizeof text,
                "a tick is %.3g ns on this machine (the time-stamp counter against the wall "
                "clock over %.3g ms)",
                tick.nanoseconds, static_cast<double>(tick.intervalNanoseconds) / 1e6);
  return text;
}
