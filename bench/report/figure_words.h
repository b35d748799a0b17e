// How the summaries name the figure they rank by: the time-stamp counter's ticks, or in a counted
// run (the store's Counted()) the cost model's estimate, which is a count and not a time.
#pragma once

#include <string>

// "ticks", or "estimate" in a counted run.
const char* FigureWord(bool counted);

// A counted run's legend: what was counted, by which backend ("callgrind callgrind-3.19.0"),
// the model of the estimate, and that these are counts, not time.
std::string CountedLegend(const std::string& backend, const std::string& model);
