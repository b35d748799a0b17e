// The sweep's cells: every cell the options name, built from the families' rows and the texts
// given, and a guess of what each costs, for the progress line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/cells/cell.h"
#include "bench/cells/given_texts.h"
#include "bench/program/sweep_options.h"

// Refuses a length longer than a chosen family's text.
void CheckLengthsFitTexts(const SweepOptions& options, const GivenTexts& given);

// Every cell of the sweep, family by family, text size by text size, m by m, found, absent,
// then every occurrence.
std::vector<Cell> BuildCells(const SweepOptions& options, const GivenTexts& given);

// For each cell, a guess of what it costs each candidate, in ticks (WorkGuess in
// sweep_cells.cpp); `families` are the options' families the cells were built from.
std::vector<double> WorkGuesses(const std::vector<Cell>& cells,
                                const std::vector<Family>& families);
