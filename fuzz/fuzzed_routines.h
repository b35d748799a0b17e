// The searchers the search fuzzer checks. The fuzzer proper gets every routine and every peer
// (fuzzed_routines.cpp, from kRoutines and kPeers); its check of its own oracle gets one routine
// that is wrong on purpose (wrong_routine.cpp).
#pragma once

#include <span>

#include "tests/search_support.h"

std::span<const Searcher> FuzzedRoutines();
