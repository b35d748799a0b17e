// What a tick is on this machine: the time-stamp counter timed against the wall clock
// (platform/wall_clock.h), for the summaries' one line on it and for bytes per second.
//
// The counter's rate is constant but no portable service reports it, so it is measured: both
// clocks are read at the start and at the end of a busy wait of kTickCalibrationNanoseconds.
// Each wall-clock read sits between two counter reads and is paired with their midpoint, so
// the error of a pair is at most half of the ticks a wall-clock read takes (well under a
// microsecond), a few parts in ten thousand of the interval.
#pragma once

#include <cstdint>
#include <string>

// Long enough for the reads' error to stay small, short enough to cost nothing in a run.
inline constexpr std::uint64_t kTickCalibrationNanoseconds = 5'000'000;

struct TickLength {
  double nanoseconds = 0;                 // one tick
  std::uint64_t intervalNanoseconds = 0;  // the interval it was measured over
};

// Measures a tick, busy-waiting for at least kTickCalibrationNanoseconds.
TickLength MeasureTickLength();

// The bytes per second of a figure in ticks per byte, given a tick's length; 0 for a figure or
// a length that is not positive.
double BytesPerSecond(double ticksPerByte, double tickNanoseconds);

// A rate for a reader, three significant digits and the unit: "812 MB/s", "3.41 GB/s" (decimal
// units, as the figures quoted elsewhere are).
std::string RateText(double bytesPerSecond);

// The summaries' line: "a tick is 0.417 ns on this machine (the time-stamp counter against the
// wall clock over 5 ms)".
std::string TickLengthLine(const TickLength& tick);
