#include "bench/report/scenario_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "bench/common/escape.h"
#include "bench/report/figure_words.h"
#include "bench/report/table_text.h"

namespace {

constexpr std::size_t kLabelWidth = kLongestCandidateName;
constexpr std::size_t kTicksWidth = 9;  // " 12345678"
// Ticks, a space, the ratio and the noise mark.
constexpr std::size_t kCellWidth = kTicksWidth + 1 + kRatioWidth + 1;
// The four scenarios of the default run read side by side with their bar: this table alone
// keeps to kWidestLine rather than kSummaryWidth, which would split them two and two.
constexpr std::size_t kColumnsPerTable = 4;
// The bar's scale is the reference's time in the bar's scenario, whatever else ran: its length
// is the ratio in steps of kBarStep, kBarWidth steps at most.
constexpr std::size_t kBarWidth = 10;
constexpr double kBarStep = 0.2;
static_assert(kLabelWidth + kColumnsPerTable * kCellWidth + 2 + kBarWidth <= kWidestLine,
              "a summary row fits the widest line");
// "candidate / baseline" in the class table, whose cells hold a ratio and its mark.
constexpr std::size_t kClassLabelWidth = 38;
constexpr std::size_t kClassCellWidth = 10;
static_assert(kClassLabelWidth + kColumnsPerTable * kClassCellWidth <= kSummaryWidth,
              "the class table shows the four scenarios of the default run in one part");
// The row above the figures of a run that finds every occurrence (--every).
constexpr char kOccurrencesLabel[] = "occurrences";

std::string Multiple(double times) {
  char text[16];
  std::snprintf(text, sizeof text, "%gx", times);
  return text;
}

bool Measured(const Result* result) { return result != nullptr && result->Usable(); }

// Spans that fell short of their length (timed_loop.h) leave a figure no cleaner than a
// spread one.
bool Noisy(const Result& result) { return result.cv > kNoisyCv || result.shortSpans != 0; }

SummaryCell ComputeCell(const ResultStore& store, const Candidate& candidate,
                        const Candidate* baseline, const Cell& workload) {
  SummaryCell shown;
  const Result* cell = store.Find(candidate, workload);
  if (!RunsIn(candidate, workload)) {
    shown.kind = SummaryCell::Kind::kNotApplicable;
  } else if (cell != nullptr && cell->failed) {
    shown.kind = SummaryCell::Kind::kFailed;
  } else if (!Measured(cell)) {
    shown.kind = SummaryCell::Kind::kNotRun;
  } else if (workload.LongerThanText()) {
    shown.kind = SummaryCell::Kind::kChecked;
  } else {
    shown.kind = SummaryCell::Kind::kMeasured;
    shown.ticks = cell->ticks;
    const Result* base = baseline == nullptr ? nullptr : store.Find(*baseline, workload);
    if (Measured(base) && base->ticks > 0) {
      shown.ratio = cell->ticks / base->ticks;
      shown.noisy = Noisy(*cell) || Noisy(*base);
    }
  }
  return shown;
}

// Whether the candidate has any benchmark in this run among the shown columns.
bool Ran(const ResultStore& store, const Candidate& candidate, const std::vector<Cell>& workloads,
         const std::vector<std::size_t>& columns) {
  return std::any_of(columns.begin(), columns.end(), [&](std::size_t index) {
    return store.Find(candidate, workloads[index]) != nullptr;
  });
}

// Ticks as a whole number while it fits eight columns, else in millions.
std::string Ticks(double ticks) {
  char text[32];
  if (ticks < 1e8) {
    std::snprintf(text, sizeof text, "%.0f", ticks);
  } else {
    std::snprintf(text, sizeof text, "%.0fM", ticks / 1e6);
  }
  return text;
}

// The ratio and its mark (or the space where the mark would be), `width` columns in all.
std::string RatioText(const SummaryCell& cell, std::size_t width) {
  if (!cell.ratio) return std::string(width, ' ');
  return Padded(Ratio(*cell.ratio), width - 1, true) + (cell.noisy ? kNoiseMark : ' ');
}

// A cell that holds no figure: what it shows instead, right-aligned where the ticks stand.
const char* Placeholder(SummaryCell::Kind kind) {
  switch (kind) {
    case SummaryCell::Kind::kNotRun:
      return "-";
    case SummaryCell::Kind::kNotApplicable:
      return "n/a";
    case SummaryCell::Kind::kFailed:
      return "FAILED";
    case SummaryCell::Kind::kChecked:
      return "checked";
    case SummaryCell::Kind::kMeasured:
      break;
  }
  return "";
}

std::string MainCellText(const SummaryCell& cell) {
  if (cell.kind != SummaryCell::Kind::kMeasured) {
    return Padded(Placeholder(cell.kind), kTicksWidth, true) + std::string(kRatioWidth + 2, ' ');
  }
  return Padded(Ticks(cell.ticks), kTicksWidth, true) + ' ' + RatioText(cell, kRatioWidth + 1);
}

std::string ClassCellText(const SummaryCell& cell) {
  if (cell.kind != SummaryCell::Kind::kMeasured) {
    return Padded(Placeholder(cell.kind), kClassCellWidth - 1, true) + ' ';
  }
  if (!cell.ratio) return Padded("-", kClassCellWidth - 1, true) + ' ';
  return RatioText(cell, kClassCellWidth);
}

std::string Bar(const SummaryCell& cell) {
  if (cell.kind != SummaryCell::Kind::kMeasured || !cell.ratio) return "";
  const double steps = std::round(*cell.ratio / kBarStep);
  if (steps > static_cast<double>(kBarWidth)) return std::string(kBarWidth - 1, '#') + '>';
  return std::string(static_cast<std::size_t>(std::max(1.0, steps)), '#');
}

void PrintMainTable(std::ostream& out, const char* figureWord, const SummaryFigures& figures,
                    const std::vector<Cell>& workloads) {
  const std::vector<std::size_t>& columns = figures.columns;
  // The bar stands beside the last column of times that can be compared, which is the last
  // column shown unless that is a pattern longer than the text.
  std::optional<std::size_t> barColumn;
  if (figures.referenceRan) {
    for (std::size_t at = columns.size(); at-- > 0;) {
      if (!workloads[columns[at]].LongerThanText()) {
        barColumn = at;
        break;
      }
    }
  }
  for (std::size_t begin = 0; begin < columns.size(); begin += kColumnsPerTable) {
    const std::size_t end = std::min(begin + kColumnsPerTable, columns.size());
    const bool withBar = barColumn && end == columns.size();
    std::string names = std::string(kLabelWidth, ' ');
    std::string units = Padded("candidate", kLabelWidth, false);
    for (std::size_t at = begin; at < end; ++at) {
      names += Padded(workloads[columns[at]].name, kCellWidth - 1, true) + ' ';
      units += Padded(figureWord, kTicksWidth, true) + ' ' +
               (figures.referenceRan ? Padded("ratio", kRatioWidth, true) : std::string(5, ' ')) +
               ' ';
    }
    if (withBar) {
      names += "  bar";
      units += "  # = " + Multiple(kBarStep);
    }
    out << '\n' << Trimmed(names) << '\n' << Trimmed(units) << '\n';
    if (workloads[columns[begin]].set == PatternSet::kEvery) {
      // Every occurrence counted: how many each pattern has, above its ticks.
      std::string counts = Padded(kOccurrencesLabel, kLabelWidth, false);
      for (std::size_t at = begin; at < end; ++at) {
        counts += Padded(std::to_string(workloads[columns[at]].patterns.front().occurrences.count),
                         kTicksWidth, true) +
                  std::string(kRatioWidth + 2, ' ');
      }
      out << Trimmed(counts) << '\n';
    }
    for (const SummaryRow& row : figures.rows) {
      std::string line = Padded(row.candidate->name, kLabelWidth, false);
      for (std::size_t at = begin; at < end; ++at) line += MainCellText(row.cells[at]);
      if (withBar) line += "  " + Bar(row.cells[*barColumn]);
      out << Trimmed(line) << '\n';
    }
  }
}

void PrintClassTable(std::ostream& out, const SummaryFigures& figures,
                     const std::vector<Cell>& workloads) {
  const std::vector<std::size_t>& columns = figures.columns;
  const std::size_t perPart = ColumnsPerPart(columns.size(), kClassLabelWidth, kClassCellWidth);
  for (std::size_t begin = 0; begin < columns.size(); begin += perPart) {
    const std::size_t end = std::min(begin + perPart, columns.size());
    std::string names = Padded("candidate / baseline: ratio", kClassLabelWidth, false);
    for (std::size_t at = begin; at < end; ++at) {
      names += Padded(workloads[columns[at]].name, kClassCellWidth - 1, true) + ' ';
    }
    out << '\n' << Trimmed(names) << '\n';
    for (const SummaryRow& row : figures.classRows) {
      std::string line = Padded(std::string(row.candidate->name) + " / " + row.baseline->name,
                                kClassLabelWidth, false);
      for (std::size_t at = begin; at < end; ++at) line += ClassCellText(row.cells[at]);
      out << Trimmed(line) << '\n';
    }
  }
}

void PrintLegend(std::ostream& out, const ResultStore& store, const ScenarioCells& set,
                 const std::vector<std::size_t>& columns) {
  if (store.Counted()) {
    out << Wrapped(CountedLegend(store.CountedBackend(), store.CostModel()), "  ");
  }
  const std::string figure = FigureWord(store.Counted());
  out << Wrapped(
      (store.Counted() ? std::string()
                       : std::string("ticks: time-stamp-counter ticks per call, a constant-rate "
                                     "clock rather than core cycles; median over the "
                                     "repetitions. ")) +
          "ratio: " + figure + " / the reference's (or the class baseline's) " + figure +
          " in the same scenario. ~: the coefficient of "
          "variation of either side's ticks is above " +
          Percent(kNoisyCv) + ", so the ratio may be off by more than " + Percent(kRepeatsWithin) +
          ". bar: the ratio of the last column of times, one # per " + Multiple(kBarStep) +
          ", > past " + Multiple(kBarStep * kBarWidth) +
          ". std::bmh / std::bm: std::boyer_moore_horspool_searcher / "
          "std::boyer_moore_searcher, per_call: built inside every timed call, "
          "prebuilt: built once outside the timing. n/a: the answer is fixed by the "
          "candidate's contract (a pattern too short for it), or a skip chain outside "
          "a not-found scenario. FAILED: a wrong result, or a candidate left out by "
          "its proof; see the errors above. -: not run. checked: a pattern longer than "
          "the text, its answer checked and its time not compared.",
      "  ");
  double worstCv = -1;
  std::string worstName;
  for (const auto& [name, cell] : store.ByName()) {
    if (cell.measured && cell.cv > worstCv) {
      worstCv = cell.cv;
      worstName = name;
    }
  }
  if (worstCv >= 0) {
    char text[160];
    std::snprintf(text, sizeof text, "Largest coefficient of variation of ticks: %.1f%% (%s).",
                  100 * worstCv, worstName.c_str());
    out << Wrapped(text);
  }
  if (!set.textSource.empty()) {
    out << Wrapped("Text: " + set.textSource + ", " + std::to_string(set.cells.front().text->n) +
                   " bytes.");
    if (set.cells.front().set == PatternSet::kEvery) {
      out << Wrapped(
          "Every occurrence (--every): a call is one search for all of a pattern's "
          "occurrences, overlapping ones included, each search starting again one byte after "
          "the last occurrence, its answer the count and a checksum of the offsets.");
    }
    for (const std::size_t index : columns) {
      const Cell& workload = set.cells[index];
      const CellPattern& pattern = workload.patterns.front();
      std::string line = "  " + workload.name + ": " + std::to_string(workload.m) +
                         (workload.m == 1 ? " byte" : " bytes");
      if (workload.set != PatternSet::kEvery) {
        line += ", expected " + std::to_string(pattern.expected);
      } else {
        line += ", " + std::to_string(pattern.occurrences.count) + " occurrences";
        if (pattern.expected >= 0) line += ", the first at " + std::to_string(pattern.expected);
      }
      if (workload.LongerThanText()) {
        line += ", longer than the text: answers checked, times not compared";
      }
      std::string literal = CLiteral(pattern.bytes);
      // Within the summary's width: the words wrapped, then the pattern on what is left of
      // their last line, a long pattern cut and the cut marked.
      std::string described = Wrapped(line, "    ");
      described.pop_back();
      const std::size_t lastLine = described.size() - (described.rfind('\n') + 1);
      const std::size_t room = lastLine + 2 < kSummaryWidth ? kSummaryWidth - lastLine - 2 : 0;
      if (literal.size() > room) literal = literal.substr(0, room > 3 ? room - 3 : 0) + "...";
      out << described << (literal.empty() ? "" : ", " + literal) << '\n';
    }
  }
}

}  // namespace

SummaryFigures ComputeSummary(const ResultStore& store, const std::vector<Candidate>& candidates,
                              const ScenarioCells& set) {
  const std::vector<Cell>& workloads = set.cells;
  const Candidate& reference = CandidateNamed(candidates, kReferenceName);
  SummaryFigures figures;
  for (std::size_t index = 0; index < workloads.size(); ++index) {
    const bool ran = std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
      return store.Find(c, workloads[index]) != nullptr;
    });
    if (ran) figures.columns.push_back(index);
  }
  figures.referenceRan = std::any_of(
      figures.columns.begin(), figures.columns.end(),
      [&](std::size_t index) { return Measured(store.Find(reference, workloads[index])); });

  for (const Candidate& candidate : candidates) {
    if (!Ran(store, candidate, workloads, figures.columns)) continue;
    SummaryRow row{&candidate, &reference, {}};
    for (const std::size_t index : figures.columns) {
      row.cells.push_back(ComputeCell(store, candidate, &reference, workloads[index]));
    }
    figures.rows.push_back(std::move(row));
  }
  for (const Candidate& candidate : candidates) {
    if (candidate.classBaseline == nullptr) continue;
    const Candidate& baseline = CandidateNamed(candidates, candidate.classBaseline);
    if (!Ran(store, candidate, workloads, figures.columns) ||
        !Ran(store, baseline, workloads, figures.columns)) {
      continue;
    }
    SummaryRow row{&candidate, &baseline, {}};
    for (const std::size_t index : figures.columns) {
      row.cells.push_back(ComputeCell(store, candidate, &baseline, workloads[index]));
    }
    figures.classRows.push_back(std::move(row));
  }
  return figures;
}

void PrintSummary(std::ostream& out, const ResultStore& store,
                  const std::vector<Candidate>& candidates, const ScenarioCells& set) {
  const SummaryFigures figures = ComputeSummary(store, candidates, set);
  out << (store.Counted() ? "\nbmcompare summary, counted: the estimated cost per call"
                          : "\nbmcompare summary: median ticks per call");
  if (figures.referenceRan) {
    out << ", and the ratio to " << kReferenceName << '\n';
  } else {
    out << "; " << kReferenceName << " did not run, so there are no ratios\n";
  }
  PrintMainTable(out, FigureWord(store.Counted()), figures, set.cells);
  if (!figures.classRows.empty()) {
    out << "\nEach against the textbook search of its class\n";
    PrintClassTable(out, figures, set.cells);
  }
  out << '\n';
  PrintLegend(out, store, set, figures.columns);
}
