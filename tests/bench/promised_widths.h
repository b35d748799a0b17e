// The widths bmcompare's output promises its reader's terminal (docs/sweep.md, docs/bmcompare.md),
// written as the promise rather than read from the constants the program keeps them in, so that
// a changed constant is seen.
#pragma once

#include <cstddef>

// No line of the help is wider than 80 columns.
inline constexpr std::size_t kPromisedHelpWidth = 80;
// The summaries' prose, legends and every table that can be split keep to 80 columns.
inline constexpr std::size_t kPromisedSummaryWidth = 80;
// No line at all is wider than 100: the scenario summary's rows of four scenarios and a bar.
inline constexpr std::size_t kPromisedWidestLine = 100;
