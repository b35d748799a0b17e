// The counted measure's one figure from its counts: an estimate of a call's cost, which the
// summaries rank the candidates by. Its weights are the cycle estimate of callgrind's own
// viewer, without its branch terms: an instruction costs 1, a first-level miss 10 more, a
// last-level miss 100 more (a last-level miss is also a first-level one, so it costs 110).
// It is a model of a processor, not one: it knows nothing of how many instructions a cycle
// retires, nor of a vector compare doing 32 bytes' work in one instruction. Where the
// processor's counters serve, its cycles are the figure instead, measured, not modelled.
#pragma once

#include <string>

#include "platform/event_counter.h"

inline constexpr double kLevel1MissCost = 10;
inline constexpr double kLastLevelMissCost = 100;

// The figure of `counts` from a counter that simulates caches, or counts cycles.
double EstimatedCost(const EventCounts& counts, const EventCounter& counter);

// The model as the output names it: "instructions + 10 x L1 misses + 100 x LL misses".
std::string CostModelText(const EventCounter& counter);
