#include "fuzz/fuzzed_routines.h"

std::span<const RoutineInfo> FuzzedRoutines() { return kRoutines; }
