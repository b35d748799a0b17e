// The cycle timer.
//
// Two intervals are read from the time-stamp counter: an empty loop of kLoopCount iterations,
// and the same loop with one call of the routine and the store of its result added to the body.
// Both intervals hold the same fixed parts (setting LoopCounter, the CPUID before the loop,
// kLoopCount decrements and branches, the closing CPUID and RDTSC), so their difference is
// kLoopCount times what the call adds: argument passing, call and return, the routine's work
// and the result store.
//
// What keeps the measured loop honest, and how each point is met:
// - No system call inside either interval: priority changes sit before the first and after
//   the last counter read; output and the pause happen in the caller.
// - LoopCounter is volatile static storage, so both loops load it, subtract 1, store it back
//   and branch on the result, the same instructions in the same order.
// - Each iteration makes a real call: the routines live in another library and are built
//   without link-time optimisation, so the compiler can neither inline, hoist nor clone them,
//   and must load every argument afresh because argument registers do not survive a call.
//   ResultCell is volatile, so every result is stored.
// - Both loops start on a 16-byte code boundary: this file is compiled with loop alignment 16.
#include "driver/cycle_timer.h"

#include <array>
#include <utility>

#include "driver/fixture.h"
#include "platform/cycle_counter.h"
#include "platform/platform.h"
#include "search/routines.h"

namespace {

std::int32_t LoopCount;
volatile std::uint32_t LoopCounter;
std::int64_t CycleTotal;

// One copy of the timed code per routine, each with its call written out, so that the call in
// the loop is a direct call with constant arguments. `call` is inlined into the loop body.
template <typename Call>
[[gnu::noinline]] std::int32_t MeasureCallCycles(Call call) {
  LoopCount = kLoopCount;
  SetHighPriority();

  SerializeExecution();
  const std::uint64_t emptyStart = ReadTimeStampCounter();
  LoopCounter = kLoopCount;
  SerializeExecution();
  std::uint32_t remaining;
  do {
    remaining = LoopCounter - 1;
    LoopCounter = remaining;
  } while (remaining != 0);
  SerializeExecution();
  const std::uint64_t emptyEnd = ReadTimeStampCounter();
  std::uint64_t overhead = emptyEnd - emptyStart;
  ComputeBeforeThisPoint(overhead);

  SerializeExecution();
  const std::uint64_t measuredStart = ReadTimeStampCounter();
  LoopCounter = kLoopCount;
  SerializeExecution();
  do {
    ResultCell = call();
    remaining = LoopCounter - 1;
    LoopCounter = remaining;
  } while (remaining != 0);
  SerializeExecution();
  const std::uint64_t measuredEnd = ReadTimeStampCounter();

  // Modulo 2^64, then read as signed: a measured interval shorter than the empty one gives a
  // negative total, which is printed as it is.
  CycleTotal = static_cast<std::int64_t>((measuredEnd - measuredStart) - overhead);
  SetNormalPriority();

  CycleTotal = DivideRoundingHalfToEven(CycleTotal, LoopCount);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(CycleTotal));
}

}  // namespace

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

// The timed call of row R of kRoutines with the fixture's arguments. R is a constant, so the
// row's call adapter is inlined and the loop holds a direct call of the routine itself, its
// arguments set afresh on every iteration.
template <std::uint32_t R>
std::int32_t MeasureRoutine(std::uint32_t m) {
  return MeasureCallCycles([m] {
    return kRoutines[R].call(0, Corpus, static_cast<std::uint32_t>(kCorpusSize), PatternArea, m);
  });
}

template <std::uint32_t... R>
consteval auto MeasuresOf(std::integer_sequence<std::uint32_t, R...>) {
  return std::array<std::int32_t (*)(std::uint32_t), sizeof...(R)>{&MeasureRoutine<R>...};
}

constexpr auto kMeasureRoutine =
    MeasuresOf(std::make_integer_sequence<std::uint32_t, kRoutineCount>{});

}  // namespace

std::int32_t MeasureCycles(const Run& run) {
  return kMeasureRoutine[run.routine](kPhrases[run.scenario - 1].length);
}
