// The scenario mode's renderer. The answer at a glance: one table with a row per candidate and a
// column per scenario (a cell), from the result store, and a second one setting each routine beside
// the textbook search of its class. Only what ran is shown: a column for every scenario and a row
// for every candidate that has at least one benchmark in the run.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/scenarios.h"
#include "bench/measure/results.h"

// Above this coefficient of variation of either side's ticks a ratio gets the noise mark: with
// the default repetitions the median of such a side can be off by about 1.5 %, so the ratio
// may be off by more than the kRepeatsWithin to which it otherwise repeats.
inline constexpr double kNoisyCv = 0.05;
inline constexpr double kRepeatsWithin = 0.02;

// The summary's figures, before they are formatted.
struct SummaryCell {
  enum class Kind : std::uint8_t {
    kNotRun,         // in a shown column, but not in this run (--benchmark_filter)
    kNotApplicable,  // the candidate's contract fixes the answer, or it answers -1 by design
    kFailed,         // a wrong result
    kChecked,        // the pattern is longer than the text: answer checked, time not compared
    kMeasured,
  };
  Kind kind = Kind::kNotRun;
  double ticks = 0;             // the median, when measured
  std::optional<double> ratio;  // ticks / the baseline's ticks, when both were measured
  bool noisy = false;           // either side's cv above kNoisyCv
};

struct SummaryRow {
  const Candidate* candidate;
  const Candidate* baseline;       // the reference, or the class baseline in the class table
  std::vector<SummaryCell> cells;  // one per shown column
};

struct SummaryFigures {
  std::vector<std::size_t> columns;   // indexes into the scenario cells, in order
  std::vector<SummaryRow> rows;       // against the reference
  std::vector<SummaryRow> classRows;  // each against its class baseline, where both ran
  bool referenceRan = false;
};

// The figures of the run. Throws std::logic_error when a class baseline or the reference is
// not among `candidates` (see CandidateNamed).
SummaryFigures ComputeSummary(const ResultStore& store, const std::vector<Candidate>& candidates,
                              const ScenarioCells& set);

// Writes the summary tables and their legend within kSummaryWidth (report/table_text.h), but
// for the main table's rows of four scenarios and a bar, which keep to kWidestLine.
void PrintSummary(std::ostream& out, const ResultStore& store,
                  const std::vector<Candidate>& candidates, const ScenarioCells& set);
