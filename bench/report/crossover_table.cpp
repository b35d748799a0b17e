#include "bench/report/crossover_table.h"

#include <algorithm>
#include <string>
#include <string_view>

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

bool IsVectorSearch(const Candidate& candidate) {
  return candidate.kind == CandidateKind::kLeader &&
         std::string_view(candidate.name).starts_with(kVectorSearchPrefix);
}

bool IsRoutine(const Candidate& candidate) { return candidate.kind == CandidateKind::kRoutine; }

// The fastest measured candidate of those `pick` takes in the cell; null when none has a figure.
template <typename Pick>
const Candidate* FastestOf(const ResultStore& store, const std::vector<Candidate>& candidates,
                           const Cell& cell, Pick pick, double& ticks) {
  const Candidate* fastest = nullptr;
  for (const Candidate& candidate : candidates) {
    if (!pick(candidate) || !RunsIn(candidate, cell)) continue;
    const Result* result = store.Find(candidate, cell);
    if (result == nullptr || !result->Usable()) continue;
    if (fastest == nullptr || result->ticks < ticks) {
      fastest = &candidate;
      ticks = result->ticks;
    }
  }
  return fastest;
}

// One cell where both sides have a figure.
struct Meeting {
  std::uint32_t m;
  const Candidate* routine;
  const Candidate* vector;
  double ratio;  // the routine's ticks over the vector search's
};

std::string Row(const std::string& label, std::size_t labelWidth,
                const std::vector<Meeting>& meetings) {
  std::string row = LabelColumn(label, labelWidth) + ' ';
  if (meetings.empty()) return row + Padded("-", kLengthWidth, true);
  // From the longest m down, while the routine is faster.
  std::size_t from = meetings.size();
  while (from > 0 && meetings[from - 1].ratio < 1) --from;
  if (from == meetings.size()) return row + Padded("none", kLengthWidth, true);
  const Meeting& first = meetings[from];
  return row + Padded(std::to_string(first.m), kLengthWidth, true) + "  " +
         Padded(first.routine->name, kNameWidth, false) +
         Padded(first.vector->name, kNameWidth, false) + Ratio(first.ratio);
}

}  // namespace

void PrintCrossoverTable(std::ostream& out, const ResultStore& store,
                         const std::vector<Candidate>& candidates, const std::vector<Cell>& cells) {
  if (std::none_of(candidates.begin(), candidates.end(), IsRoutine) ||
      std::none_of(candidates.begin(), candidates.end(), IsVectorSearch)) {
    return;
  }
  std::vector<std::string> families;  // in run order
  for (const Cell& cell : cells) {
    if (std::find(families.begin(), families.end(), cell.family) == families.end()) {
      families.push_back(cell.family);
    }
  }
  const auto label = [](const std::string& family, PatternSet set) {
    return family + ", " + PatternSetName(set);
  };
  std::size_t labelWidth = kLabelWidth;
  for (const std::string& family : families) {
    labelWidth = std::max(labelWidth, label(family, PatternSet::kAbsent).size());
  }
  // A longer label stands on its own line above its row.
  labelWidth = std::min(labelWidth, kSummaryWidth - kAfterLabel);
  out << '\n'
      << Wrapped(std::string("Where skipping starts to beat scanning: per family and set, the "
                             "smallest m from which the fastest routine beats the fastest vector "
                             "search (") +
                 kVectorSearchPrefix +
                 "*) at that m and every longer one, those two searches there and the ratio of "
                 "their ticks.")
      << Wrapped("none: the vector search wins at the longest m. -: no m with figures of both.")
      << '\n'
      << Padded("family, set", labelWidth, false) << ' ' << Padded("from m", kLengthWidth, true)
      << "  " << Padded("routine", kNameWidth, false) << Padded("vector search", kNameWidth, false)
      << "ratio\n";
  for (const std::string& family : families) {
    for (const PatternSet set : kSummarySetOrder) {
      std::vector<const Cell*> lengths;
      for (const Cell& cell : cells) {
        if (cell.family == family && cell.set == set) lengths.push_back(&cell);
      }
      if (lengths.empty()) continue;
      std::stable_sort(lengths.begin(), lengths.end(),
                       [](const Cell* left, const Cell* right) { return left->m < right->m; });
      std::vector<Meeting> meetings;
      for (const Cell* cell : lengths) {
        double routineTicks = 0;
        double vectorTicks = 0;
        const Candidate* routine = FastestOf(store, candidates, *cell, IsRoutine, routineTicks);
        const Candidate* vector = FastestOf(store, candidates, *cell, IsVectorSearch, vectorTicks);
        if (routine == nullptr || vector == nullptr || vectorTicks <= 0) continue;
        meetings.push_back({cell->m, routine, vector, routineTicks / vectorTicks});
      }
      out << Trimmed(Row(label(family, set), labelWidth, meetings)) << '\n';
    }
  }
}
