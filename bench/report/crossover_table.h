// The sweep's answer to "from which pattern length does skipping beat scanning?": per family and
// set, the length from which bmbench's routines outrun the vector searches, which read every
// byte and skip none, as the summary's model (sweep_model.h) found it.
#pragma once

#include <ostream>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/cell.h"
#include "bench/measure/results.h"
#include "bench/report/sweep_model.h"

// Per family and set (absent, found, every), the smallest m from which the fastest routine beats
// the fastest vector search in every longer cell where both have a figure, with the two and the
// ratio of their ticks at that m; "none" where the vector search still wins at the longest m,
// "-" where no cell has both. Prints nothing when the candidates hold no routine or no vector
// search.
void PrintCrossoverTable(std::ostream& out, const SweepSummary& summary);
// The same, the summary computed from the store first.
void PrintCrossoverTable(std::ostream& out, const ResultStore& store,
                         const std::vector<Candidate>& candidates, const std::vector<Cell>& cells);
