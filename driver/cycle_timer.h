// MeasureCycles: clocks per call of one run, from the time-stamp counter.
#pragma once

#include <cstdint>

#include "driver/run_table.h"

inline constexpr std::int32_t kLoopCount = 100000;

// Times kLoopCount calls of the run's routine with the run's arguments against an empty loop of
// as many iterations, at high priority, and returns the difference per call, rounded half to
// even, as the low 32 bits of the 64-bit average. Leaves the last call's result in ResultCell
// and the process at normal priority.
std::int32_t MeasureCycles(const Run& run);

// The quotient dividend / divisor rounded to the nearest integer, an exact half to the even
// neighbour; exact for every 64-bit dividend.
// REQUIRES: divisor > 0.
std::int64_t DivideRoundingHalfToEven(std::int64_t dividend, std::int64_t divisor);
