// The sweep's terminal renderer: per family the ticks per byte by m of every candidate, each
// routine against its class's textbook search, a rank table over all cells and the crossover
// rows, as the summary's model (sweep_model.h) holds them.
#pragma once

#include <ostream>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/cell.h"
#include "bench/measure/results.h"
#include "bench/measure/tick_length.h"
#include "bench/report/cache_sizes.h"
#include "bench/report/sweep_model.h"

// With the text-size axis: a line with the machine's cache sizes, then per family and m the
// absent set's ticks per byte of every candidate by text size, within kSummaryWidth
// (report/table_text.h).
void PrintSizeTables(std::ostream& out, const SweepSummary& summary, const CacheSizes& caches);
void PrintSizeTables(std::ostream& out, const ResultStore& store,
                     const std::vector<Candidate>& candidates, const std::vector<Cell>& cells,
                     const CacheSizes& caches);

// Writes the per-family tables, the class table, the rank table, the crossover table and the
// legend, every line within kSummaryWidth (report/table_text.h): a table of more lengths than
// a line holds is split into parts.
void PrintSweepSummary(std::ostream& out, const SweepSummary& summary);
// The summary computed (sweep_model.h) and printed; `tick`: the tick's measured length, for the
// line on it and bytes per second.
void PrintSweepSummary(std::ostream& out, const ResultStore& store,
                       const std::vector<Candidate>& candidates, const std::vector<Cell>& cells,
                       const TickLength& tick);
