// The routines the search fuzzer checks. The fuzzer proper gets kRoutines (fuzzed_routines.cpp);
// each check of its own oracle gets one routine that is wrong on purpose: a wrong answer
// (wrong_routine.cpp), a write into its text (writes_into_text.cpp) or into its pattern
// (writes_into_pattern.cpp).
#pragma once

#include <span>

#include "search/routines.h"

std::span<const RoutineInfo> FuzzedRoutines();
