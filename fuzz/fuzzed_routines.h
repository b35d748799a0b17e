// The searchers the search fuzzer checks. The fuzzer proper gets every routine and every peer
// (fuzzed_routines.cpp, from kRoutines and kPeers); each check of its own oracle gets one
// routine that is wrong on purpose: a wrong answer (wrong_routine.cpp), a write into its text
// (writes_into_text.cpp) or into its pattern (writes_into_pattern.cpp).
#pragma once

#include <span>

#include "tests/support/search_support.h"

std::span<const Searcher> FuzzedRoutines();
