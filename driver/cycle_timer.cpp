// The cycle timer as the program runs it: the measurement of cycle_timer_loop.h with the
// processor's time-stamp counter and the routines of kRoutines.
#include "driver/cycle_timer.h"

#include "driver/cycle_timer_loop.h"
#include "platform/cycle_counter.h"
#include "search/routines.h"

namespace cycle_timer_state {
std::int32_t LoopCount;
volatile std::uint32_t LoopCounter;
std::int64_t CycleTotal;
}  // namespace cycle_timer_state

std::int64_t DivideRoundingHalfToEven(std::int64_t dividend, std::int64_t divisor) {
  std::int64_t quotient = dividend / divisor;  // truncated toward zero
  const std::int64_t remainder = dividend % divisor;
  // |remainder| < divisor, so doubling it cannot overflow for any divisor below 2^62.
  const std::int64_t twiceDistance = 2 * (remainder < 0 ? -remainder : remainder);
  if (twiceDistance > divisor || (twiceDistance == divisor && quotient % 2 != 0)) {
    quotient += remainder < 0 ? -1 : 1;
  }
  return quotient;
}

namespace {

// Local to this file, so that the program's instantiations are too, and the compiler may give
// them the calling conventions of local functions.
struct TimeStampCounter {
  [[gnu::always_inline]] static void Serialize() { SerializeExecution(); }
  [[gnu::always_inline]] static std::uint64_t Read() { return ReadTimeStampCounter(); }
};

}  // namespace

std::int32_t MeasureCycles(const Run& run) {
  return MeasureCyclesWith<TimeStampCounter, kRoutines>(run);
}
