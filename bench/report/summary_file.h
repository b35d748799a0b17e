// The sweep's summary file: the summary's model (sweep_model.h) as one JSON object, for the
// tools that draw and lay out a run (tools/bmplot, its page, tools/bmagree), which read every
// figure, mark, rank and crossover from it rather than deciding any themselves. Each value that
// the terminal shows as text carries that text too ("text"), so a reader lays out the
// terminal's very words.
//
// The object (docs/plots.md lists every field):
//   format        kSummaryFormat
//   marks         the mark characters: fastest, slower, undecided, noise
//   thresholds    noise_mark_share, slower_than_class, median_confidence, noisy_run_share
//   tick_ns       the tick's measured length (0: not measured)
//   candidates    [{name, kind, search, floor, vector_search, routine, class_search}]
//   cells         [{name, family, base_family, text_size, m, set, fastest, fastest_routine,
//                   routine_over_fastest, routine_over_fastest_text,
//                   figures: {candidate: {text, ticks_per_byte, ticks, fastest}},
//                   class_ratios: {candidate: {search, text, mark, median, low, high, min, max,
//                                              rounds}}}]
//   tables        [{family, set, cells, figure_rows, class_rows}]
//   rank          {cells, rows: [{candidate, geomean, text, won, cells}]}
//   crossover     null, or {rows: [{family, set, text, from_m, routine, vector_search, ratio,
//                                   ratio_text}]}
//   noise         {ratios, noisy, median_reach, noisy_run}
// An entry without a figure has its text alone ("n/a", "FAILED", "-").
#pragma once

#include <ostream>

#include "bench/report/sweep_model.h"

// What the file's "format" says, so that a reader refuses a file of another shape.
inline constexpr char kSummaryFormat[] = "bmcompare sweep summary 1";

void WriteSummaryFile(std::ostream& out, const SweepSummary& summary);
