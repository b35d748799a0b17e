#include "bench/report/crossover_table.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "bench/report/figure_words.h"
#include "bench/report/table_text.h"

namespace {

// As wide as the family tables' first column, or as the run's longest family and set while
// the row still fits the summary's width.
constexpr std::size_t kLabelWidth = kLongestCandidateName;
constexpr std::size_t kNameWidth = 15;   // "simd_pair_avx2 "
constexpr std::size_t kLengthWidth = 6;  // "from m"
// What a row holds after its label: " from m", two spaces, two names and a ratio.
constexpr std::size_t kAfterLabel = 1 + kLengthWidth + 2 + 2 * kNameWidth + kRatioWidth;
static_assert(kLabelWidth + kAfterLabel <= kSummaryWidth, "a crossover row fits the summary");

std::string Row(const SweepSummary& summary, const CrossoverRow& crossover,
                std::size_t labelWidth) {
  std::string row =
      LabelColumn(crossover.family + ", " + PatternSetName(crossover.set), labelWidth) + ' ';
  if (crossover.state != Crossover::kFrom) {
    return row + Padded(CrossoverText(crossover.state), kLengthWidth, true);
  }
  const std::vector<Candidate>& candidates = *summary.candidates;
  return row + Padded(std::to_string(crossover.m), kLengthWidth, true) + "  " +
         Padded(candidates[crossover.routine].name, kNameWidth, false) +
         Padded(candidates[crossover.vectorSearch].name, kNameWidth, false) +
         Ratio(crossover.ratio);
}

}  // namespace

void PrintCrossoverTable(std::ostream& out, const SweepSummary& summary) {
  if (!summary.crossoverShown) return;
  std::size_t labelWidth = kLabelWidth;
  for (const CrossoverRow& row : summary.crossovers) {
    labelWidth =
        std::max(labelWidth, (row.family + ", " + PatternSetName(PatternSet::kAbsent)).size());
  }
  // A longer label stands on its own line above its row.
  labelWidth = std::min(labelWidth, kSummaryWidth - kAfterLabel);
  out << '\n'
      << Wrapped(std::string("Where skipping starts to beat scanning: per family and set, the "
                             "smallest m from which the fastest routine beats the fastest vector "
                             "search (") +
                 kVectorSearchPrefix +
                 "*) at that m and every longer one, those two searches there and the ratio of "
                 "their " +
                 FigureWord(summary.counted) + ".")
      << Wrapped("none: the vector search wins at the longest m. -: no m with figures of both.")
      << '\n'
      << Padded("family, set", labelWidth, false) << ' ' << Padded("from m", kLengthWidth, true)
      << "  " << Padded("routine", kNameWidth, false) << Padded("vector search", kNameWidth, false)
      << "ratio\n";
  for (const CrossoverRow& row : summary.crossovers) {
    out << Trimmed(Row(summary, row, labelWidth)) << '\n';
  }
}

void PrintCrossoverTable(std::ostream& out, const ResultStore& store,
                         const std::vector<Candidate>& candidates, const std::vector<Cell>& cells) {
  PrintCrossoverTable(out, ComputeSweepSummary(store, candidates, cells, TickLength{}));
}
