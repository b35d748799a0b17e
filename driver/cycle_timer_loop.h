// The cycle timer's measurement, written once for any counter and any table of routines.
//
// The program instantiates it in cycle_timer.cpp with the time-stamp counter, kRoutines and
// cycle_timer_state::LoopCounter; the tests instantiate it with scripted counter readings,
// routines that record their calls and a loop counter that counts what is stored in it, so the
// arithmetic, the calls, both loops' iterations and the priority are checked on the very code the
// program runs. All three are template arguments, known at compile time, so the program's
// instantiation holds a direct call in the loop with its arguments set afresh, the counter at its
// static address and no trace of the choice.
//
// Two intervals are read from the counter: an empty loop of kLoopCount iterations, and the same
// loop with one call of the routine and the store of its result added to the body. Both
// intervals hold the same fixed parts (setting LoopCounter, the serialization before the loop,
// kLoopCount decrements and branches, the closing serialization and read), so their difference
// is kLoopCount times what the call adds: argument passing, call and return, the routine's work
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
// - Both loops start on a 16-byte code boundary: cycle_timer.cpp, where the program's copy is
//   instantiated, is compiled with loop alignment 16.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "driver/cycle_timer.h"
#include "driver/fixture.h"
#include "driver/run_table.h"
#include "platform/cycle_counter.h"
#include "platform/platform.h"

// The timer's state, in static memory as the loops need it; defined in cycle_timer.cpp.
namespace cycle_timer_state {
extern std::int32_t LoopCount;
extern volatile std::uint32_t LoopCounter;
extern std::int64_t CycleTotal;
}  // namespace cycle_timer_state

namespace cycle_timer_detail {

// One copy of the timed code per routine, each with its call written out, so that the call in
// the loop is a direct call with constant arguments. `call` is inlined into the loop body.
// Counter offers two static functions: Serialize(), which every earlier instruction completes
// before any later one starts, and Read(), the counter's unsigned 64-bit value. LoopCounter is
// the down-counter both loops share, read and assigned as a std::uint32_t.
template <typename Counter, auto& LoopCounter, typename Call>
[[gnu::noinline]] std::int32_t MeasureCallCycles(Call call) {
  using cycle_timer_state::CycleTotal;
  using cycle_timer_state::LoopCount;
  LoopCount = kLoopCount;
  SetHighPriority();

  Counter::Serialize();
  const std::uint64_t emptyStart = Counter::Read();
  LoopCounter = kLoopCount;
  Counter::Serialize();
  std::uint32_t remaining;
  do {
    remaining = LoopCounter - 1;
    LoopCounter = remaining;
  } while (remaining != 0);
  Counter::Serialize();
  const std::uint64_t emptyEnd = Counter::Read();
  std::uint64_t overhead = emptyEnd - emptyStart;
  ComputeBeforeThisPoint(overhead);

  Counter::Serialize();
  const std::uint64_t measuredStart = Counter::Read();
  LoopCounter = kLoopCount;
  Counter::Serialize();
  do {
    ResultCell = call();
    remaining = LoopCounter - 1;
    LoopCounter = remaining;
  } while (remaining != 0);
  Counter::Serialize();
  const std::uint64_t measuredEnd = Counter::Read();

  // Modulo 2^64, then read as signed: a measured interval shorter than the empty one gives a
  // negative total, which is printed as it is.
  CycleTotal = static_cast<std::int64_t>((measuredEnd - measuredStart) - overhead);
  SetNormalPriority();

  CycleTotal = DivideRoundingHalfToEven(CycleTotal, LoopCount);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(CycleTotal));
}

// The timed call of row R of Routines with the fixture's arguments. R is a constant, so the
// row's call adapter is inlined and the loop holds a direct call of the routine itself, its
// arguments set afresh on every iteration.
template <typename Counter, const auto& Routines, auto& LoopCounter, std::uint32_t R>
std::int32_t MeasureRoutine(std::uint32_t m) {
  return MeasureCallCycles<Counter, LoopCounter>([m] {
    return Routines[R].call(0, Corpus, static_cast<std::uint32_t>(kCorpusSize), PatternArea, m);
  });
}

template <typename Counter, const auto& Routines, auto& LoopCounter, std::uint32_t... R>
consteval auto MeasuresOf(std::integer_sequence<std::uint32_t, R...>) {
  return std::array<std::int32_t (*)(std::uint32_t), sizeof...(R)>{
      &MeasureRoutine<Counter, Routines, LoopCounter, R>...};
}

template <typename Counter, const auto& Routines, auto& LoopCounter>
inline constexpr auto kMeasureRoutine = MeasuresOf<Counter, Routines, LoopCounter>(
    std::make_integer_sequence<std::uint32_t, static_cast<std::uint32_t>(std::size(Routines))>{});

}  // namespace cycle_timer_detail

// MeasureCycles with the given counter, routine table (rows in the order of kRoutines, each with
// a SearchCall in `call`) and loop counter: the run's routine called with the staged pattern's
// length.
template <typename Counter, const auto& Routines,
          auto& LoopCounter = cycle_timer_state::LoopCounter>
std::int32_t MeasureCyclesWith(const Run& run) {
  return cycle_timer_detail::kMeasureRoutine<Counter, Routines, LoopCounter>[run.routine](
      kPhrases[run.scenario - 1].length);
}
