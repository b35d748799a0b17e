// The sixteen runs of the report, in run order, with their labels and line ends: every routine
// of kRoutines in every scenario of kScenarios, scenario by scenario.
#pragma once

#include <array>
#include <cstdint>

#include "driver/fixture.h"
#include "search/routines.h"

struct Run {
  // Name left-justified in 7, "(BM ", a contributor's tag left-justified in 6, "-> ", the
  // scenario's wording and "): ". Sized so every label keeps three readable bytes after its
  // NUL for TextLength.
  char label[52];
  const char* lineEnd;
  std::uint32_t routine;  // index into kRoutines
  std::int32_t scenario;  // 1 to 4
};

inline constexpr std::int32_t kRunCount = kScenarioCount * static_cast<std::int32_t>(kRoutineCount);

extern const std::array<Run, kRunCount> RunTable;
