// The routines the search fuzzer checks. The fuzzer proper gets kRoutines (fuzzed_routines.cpp);
// its check of its own oracle gets one routine that is wrong on purpose (wrong_routine.cpp).
#pragma once

#include <span>

#include "search/routines.h"

std::span<const RoutineInfo> FuzzedRoutines();
