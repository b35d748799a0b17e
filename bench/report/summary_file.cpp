#include "bench/report/summary_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/common/escape.h"
#include "bench/report/table_text.h"

namespace {

// A name or a text as a JSON string; null where a name may be missing.
std::string Json(std::string_view text) { return JsonString(text); }
std::string Json(const char* text) { return text == nullptr ? "null" : JsonString(text); }

// A number read back exactly; null where there is none to give.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  // The shortest of 15 to 17 significant digits that reads back as the same double.
  char text[32];
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

// The overview map's ratio: "1.00".
std::string TwoDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Mark(char mark) { return mark == kNoMark ? "\"\"" : Json(std::string(1, mark)); }

// A list of the candidates' names at those indices.
std::string Names(const SweepSummary& summary, const std::vector<std::size_t>& indices) {
  std::string out = "[";
  for (std::size_t at = 0; at < indices.size(); ++at) {
    out += (at == 0 ? "" : ", ") + Json((*summary.candidates)[indices[at]].name);
  }
  return out + "]";
}

void WriteCandidates(std::ostream& out, const SweepSummary& summary) {
  out << "  \"candidates\": [";
  for (std::size_t index = 0; index < summary.roles.size(); ++index) {
    const Candidate& candidate = (*summary.candidates)[index];
    const CandidateRoles& roles = summary.roles[index];
    out << (index == 0 ? "\n" : ",\n") << "    {\"name\": " << Json(candidate.name)
        << ", \"kind\": " << Json(KindName(candidate.kind))
        << ", \"search\": " << Bool(roles.search) << ", \"floor\": " << Bool(roles.floor)
        << ", \"vector_search\": " << Bool(roles.vectorSearch)
        << ", \"routine\": " << Bool(roles.routine)
        << ", \"class_search\": " << Json(roles.classSearch) << "}";
  }
  out << "\n  ],\n";
}

void WriteCell(std::ostream& out, const SweepSummary& summary, const CellSummary& shown) {
  const std::vector<Candidate>& candidates = *summary.candidates;
  const Cell& cell = *shown.cell;
  out << "    {\"name\": " << Json(cell.name) << ", \"family\": " << Json(cell.family)
      << ", \"base_family\": " << Json(cell.baseFamily)
      << ", \"text_size\": " << Number(cell.axisSize)
      << ", \"m\": " << Number(std::uint64_t{cell.m})
      << ", \"set\": " << Json(PatternSetName(cell.set));
  if (shown.bytesPerOccurrence > 0) {
    out << ", \"bytes_per_occurrence\": " << Number(shown.bytesPerOccurrence);
  }
  out << ",\n     \"fastest\": "
      << (shown.fastest < 0 ? "null"
                            : Json(candidates[static_cast<std::size_t>(shown.fastest)].name))
      << ",\n     \"fastest_routine\": "
      << (shown.fastestRoutine < 0
              ? "null"
              : Json(candidates[static_cast<std::size_t>(shown.fastestRoutine)].name))
      << ", \"routine_over_fastest\": "
      << (shown.fastestRoutine < 0 || shown.fastest < 0 ? "null" : Number(shown.routineOverFastest))
      << ", \"routine_over_fastest_text\": "
      << (shown.fastestRoutine < 0 || shown.fastest < 0
              ? "null"
              : Json(TwoDecimals(shown.routineOverFastest)))
      << ",\n     \"figures\": {";
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    const CellFigure& figure = shown.figures[index];
    out << (index == 0 ? "\n" : ",\n") << "       " << Json(candidates[index].name) << ": {";
    if (figure.entry == Entry::kFigure) {
      out << "\"text\": " << Json(FigureText(figure.ticksPerByte))
          << ", \"ticks_per_byte\": " << Number(figure.ticksPerByte)
          << ", \"ticks\": " << Number(figure.ticks) << ", \"fastest\": " << Bool(figure.fastest)
          << ", \"short_spans\": " << Bool(figure.shortSpans);
    } else {
      out << "\"text\": " << Json(EntryText(figure.entry));
    }
    out << "}";
  }
  out << "},\n     \"class_ratios\": {";
  bool first = true;
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    const char* search = summary.roles[index].classSearch;
    if (search == nullptr) continue;
    const ClassRatio& ratio = shown.classes[index];
    out << (first ? "\n" : ",\n") << "       " << Json(candidates[index].name)
        << ": {\"search\": " << Json(search) << ", ";
    first = false;
    if (ratio.entry == Entry::kFigure) {
      const Spread& spread = ratio.ratio;
      out << "\"text\": " << Json(Ratio(spread.median)) << ", \"mark\": " << Mark(ratio.mark)
          << ", \"median\": " << Number(spread.median) << ", \"low\": " << Number(spread.low)
          << ", \"high\": " << Number(spread.high) << ", \"min\": " << Number(spread.min)
          << ", \"max\": " << Number(spread.max)
          << ", \"rounds\": " << Number(std::uint64_t{spread.count});
    } else {
      out << "\"text\": " << Json(EntryText(ratio.entry));
    }
    out << "}";
  }
  out << "}}";
}

void WriteTables(std::ostream& out, const SweepSummary& summary) {
  out << "  \"tables\": [";
  for (std::size_t at = 0; at < summary.groups.size(); ++at) {
    const CellGroup& group = summary.groups[at];
    out << (at == 0 ? "\n" : ",\n") << "    {\"family\": " << Json(group.family)
        << ", \"set\": " << Json(PatternSetName(group.set)) << ", \"cells\": [";
    for (std::size_t cell = 0; cell < group.cells.size(); ++cell) {
      out << (cell == 0 ? "" : ", ") << Json(summary.cells[group.cells[cell]].cell->name);
    }
    out << "],\n     \"figure_rows\": " << Names(summary, group.figureRows)
        << ",\n     \"class_rows\": " << Names(summary, group.classRows) << "}";
  }
  out << "\n  ],\n";
}

void WriteRank(std::ostream& out, const SweepSummary& summary) {
  out << "  \"rank\": {\"cells\": " << summary.rankedCells << ", \"rows\": [";
  for (std::size_t at = 0; at < summary.ranks.size(); ++at) {
    const RankRow& row = summary.ranks[at];
    out << (at == 0 ? "\n" : ",\n")
        << "    {\"candidate\": " << Json((*summary.candidates)[row.candidate].name)
        << ", \"geomean\": " << Number(row.geometricMean)
        << ", \"text\": " << Json(GeometricMeanText(row.geometricMean)) << ", \"won\": " << row.won
        << ", \"cells\": " << row.cells << "}";
  }
  out << "\n  ]},\n";
}

void WriteCrossover(std::ostream& out, const SweepSummary& summary) {
  out << "  \"crossover\": ";
  if (!summary.crossoverShown) {
    out << "null,\n";
    return;
  }
  const std::vector<Candidate>& candidates = *summary.candidates;
  out << "{\"rows\": [";
  for (std::size_t at = 0; at < summary.crossovers.size(); ++at) {
    const CrossoverRow& row = summary.crossovers[at];
    out << (at == 0 ? "\n" : ",\n") << "    {\"family\": " << Json(row.family)
        << ", \"set\": " << Json(PatternSetName(row.set)) << ", \"text\": ";
    if (row.state == Crossover::kFrom) {
      out << Json(std::to_string(row.m)) << ", \"from_m\": " << row.m
          << ", \"routine\": " << Json(candidates[row.routine].name)
          << ", \"vector_search\": " << Json(candidates[row.vectorSearch].name)
          << ", \"ratio\": " << Number(row.ratio) << ", \"ratio_text\": " << Json(Ratio(row.ratio));
    } else {
      out << Json(CrossoverText(row.state)) << ", \"from_m\": null";
    }
    out << "}";
  }
  out << "\n  ]},\n";
}

void WriteMatchCosts(std::ostream& out, const SweepSummary& summary) {
  const MatchCosts& costs = summary.matchCosts;
  out << "  \"match_costs\": ";
  if (!costs.shown) {
    out << "null,\n";
    return;
  }
  out << "{\"dense\": " << Json(costs.dense) << ", \"sparse\": " << Json(costs.sparse)
      << ", \"dense_bytes_per_occurrence\": " << Number(costs.denseBytes)
      << ", \"sparse_bytes_per_occurrence\": " << Number(costs.sparseBytes) << ", \"lengths\": [";
  for (std::size_t at = 0; at < costs.lengths.size(); ++at) {
    out << (at == 0 ? "" : ", ") << costs.lengths[at];
  }
  out << "], \"rows\": [";
  for (std::size_t at = 0; at < costs.rows.size(); ++at) {
    const MatchCostRow& row = costs.rows[at];
    out << (at == 0 ? "\n" : ",\n")
        << "    {\"candidate\": " << Json((*summary.candidates)[row.candidate].name)
        << ", \"ticks_per_occurrence\": [";
    for (std::size_t length = 0; length < row.ticks.size(); ++length) {
      out << (length == 0 ? "" : ", ") << Number(row.ticks[length]);
    }
    out << "]}";
  }
  out << "\n  ]},\n";
}

}  // namespace

void WriteSummaryFile(std::ostream& out, const SweepSummary& summary) {
  out << "{\n  \"format\": " << Json(kSummaryFormat) << ",\n";
  out << "  \"marks\": {\"fastest\": " << Mark(kFastestMark)
      << ", \"slower\": " << Mark(kSlowerMark) << ", \"undecided\": " << Mark(kUndecidedMark)
      << ", \"noise\": " << Mark(kNoiseMark) << "},\n";
  out << "  \"thresholds\": {\"noise_mark_share\": " << Number(kNoiseMarkShare)
      << ", \"slower_than_class\": " << Number(kSlowerThanPeer)
      << ", \"median_confidence\": " << Number(kMedianConfidence)
      << ", \"noisy_run_share\": " << Number(kNoisyRunShare) << "},\n";
  out << "  \"tick_ns\": " << Number(summary.tick.nanoseconds) << ",\n";
  // A counted run's figures (ticks_per_byte, ticks) are the cost model's estimate, not ticks.
  out << "  \"measure\": {\"counted\": " << Bool(summary.counted)
      << ", \"backend\": " << Json(summary.countedBackend)
      << ", \"cost_model\": " << Json(summary.costModel) << "},\n";
  WriteCandidates(out, summary);
  out << "  \"cells\": [";
  for (std::size_t at = 0; at < summary.cells.size(); ++at) {
    out << (at == 0 ? "\n" : ",\n");
    WriteCell(out, summary, summary.cells[at]);
  }
  out << "\n  ],\n";
  WriteTables(out, summary);
  WriteRank(out, summary);
  WriteCrossover(out, summary);
  WriteMatchCosts(out, summary);
  const NoiseTally& noise = summary.noise;
  out << "  \"noise\": {\"ratios\": " << noise.ratios << ", \"noisy\": " << noise.noisy
      << ", \"median_reach\": " << Number(noise.medianReach)
      << ", \"noisy_run\": " << Bool(noise.noisyRun) << "}\n}\n";
}
