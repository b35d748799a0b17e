// How the summaries name the figure they rank by: the time-stamp counter's ticks, or in a counted
// run (the store's Counted()) the cost model's estimate, which is a count and not a time.
#pragma once

#include <string>

#include "bench/measure/results.h"

// "ticks", or "estimate" in a counted run.
const char* FigureWord(const ResultStore& store);

// A counted run's legend: what was counted, by which backend, and the model of the estimate,
// with the line that these are counts, not time; empty for a timed run.
std::string CountedLegend(const ResultStore& store);
