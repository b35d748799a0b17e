// The wall clock, for what the time-stamp counter cannot say alone: how long one of its ticks
// is in nanoseconds on this machine. The counter runs at a constant rate that no portable
// service reports, so bmcompare times an interval on both clocks and divides.
//
// The clock is monotonic (it never steps back when the system time is set) and counts from an
// arbitrary origin: only differences mean anything. Its resolution is the operating system's
// (well under a microsecond on current Linux and Windows), so an interval used to calibrate the
// counter should last milliseconds.
#pragma once

#include <cstdint>

// Nanoseconds since an arbitrary, fixed origin. POSIX: CLOCK_MONOTONIC. Windows: the
// performance counter, scaled by its frequency.
std::uint64_t MonotonicNanoseconds();
