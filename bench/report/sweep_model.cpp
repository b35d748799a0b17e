#include "bench/report/sweep_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace {

const Result* Measured(const ResultStore& store, const Candidate& candidate, const Cell& cell) {
  if (!RunsIn(candidate, cell)) return nullptr;
  const Result* result = store.Find(candidate, cell);
  return result != nullptr && result->Usable() ? result : nullptr;
}

// Why a candidate has no figure for the cell.
Entry Unmeasured(const ResultStore& store, const Candidate& candidate, const Cell& cell) {
  if (!RunsIn(candidate, cell)) return Entry::kNotApplicable;
  const Result* result = store.Find(candidate, cell);
  if (result != nullptr && result->failed) return Entry::kFailed;
  return Entry::kNotRun;  // filtered out by --benchmark_filter
}

// The spread of one candidate's ratio to another in a cell, taken round by round (paired
// rounds). Without rounds on both sides (a store filled otherwise) the ratio of the medians,
// with no spread: no noise is known, so none is marked.
Spread RatioOf(const Result& result, const Result& base) {
  if (!result.rounds.empty() && result.rounds.size() == base.rounds.size()) {
    return SpreadOf(RoundRatios(result.rounds, base.rounds));
  }
  Spread spread;
  spread.count = 1;
  spread.median = spread.min = spread.max = spread.low = spread.high = result.ticks / base.ticks;
  return spread;
}

// The mark beside a routine's ratio to its class's search: slower beyond the noise, slower by
// the medians alone, else the noise.
char RatioMark(const Spread& ratio, bool search) {
  if (search) {
    const SlowerVerdict verdict = SlowerThan(ratio, kSlowerThanPeer);
    if (verdict == SlowerVerdict::kSlower) return kSlowerMark;
    if (verdict == SlowerVerdict::kUndecided) return kUndecidedMark;
  }
  return NoiseCouldMove(ratio) ? kNoiseMark : kNoMark;
}

std::size_t IndexNamed(const std::vector<Candidate>& candidates, std::string_view name) {
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    if (name == candidates[index].name) return index;
  }
  return candidates.size();
}

CellSummary SummarizeCell(const ResultStore& store, const std::vector<Candidate>& candidates,
                          const std::vector<CandidateRoles>& roles, const Cell& cell) {
  CellSummary summary;
  summary.cell = &cell;
  const double occurrences = cell.MeanOccurrences();
  if (occurrences > 0) summary.bytesPerOccurrence = cell.text->n / occurrences;
  std::vector<const Result*> results;
  double fastest = 0;
  for (const Candidate& candidate : candidates) {
    const Result* result = Measured(store, candidate, cell);
    results.push_back(result);
    CellFigure figure;
    if (result == nullptr) {
      figure.entry = Unmeasured(store, candidate, cell);
    } else {
      figure.entry = Entry::kFigure;
      figure.ticksPerByte = result->ticksPerByte;
      figure.ticks = result->ticks;
      figure.shortSpans = result->shortSpans != 0;
      if (roles[summary.figures.size()].search && (fastest == 0 || result->ticks < fastest)) {
        fastest = result->ticks;
      }
    }
    summary.figures.push_back(figure);
  }
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    CellFigure& figure = summary.figures[index];
    if (figure.entry != Entry::kFigure || !roles[index].search) continue;
    figure.fastest = figure.ticks == fastest;
    // The rank's winner: the last of equal ones, as a tie is never seen in practice.
    if (figure.fastest) summary.fastest = static_cast<std::int32_t>(index);
  }
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    const CellFigure& figure = summary.figures[index];
    if (!roles[index].routine || figure.entry != Entry::kFigure) continue;
    if (summary.fastestRoutine < 0 ||
        figure.ticks < summary.figures[static_cast<std::size_t>(summary.fastestRoutine)].ticks) {
      summary.fastestRoutine = static_cast<std::int32_t>(index);
    }
  }
  if (summary.fastestRoutine >= 0 && fastest > 0) {
    summary.routineOverFastest =
        summary.figures[static_cast<std::size_t>(summary.fastestRoutine)].ticks / fastest;
  }
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    ClassRatio ratio;
    const char* classSearch = roles[index].classSearch;
    if (classSearch != nullptr) {
      const std::size_t base = IndexNamed(candidates, classSearch);
      const Result* result = results[index];
      const Result* baseResult = base < candidates.size() ? results[base] : nullptr;
      if (result == nullptr || baseResult == nullptr || baseResult->ticks <= 0) {
        ratio.entry = result == nullptr ? summary.figures[index].entry : Entry::kNotRun;
      } else {
        ratio.entry = Entry::kFigure;
        ratio.ratio = RatioOf(*result, *baseResult);
        ratio.mark = RatioMark(ratio.ratio, roles[index].search);
        if (ratio.mark == kNoMark && (result->shortSpans != 0 || baseResult->shortSpans != 0)) {
          ratio.mark = kNoiseMark;
        }
      }
    }
    summary.classes.push_back(ratio);
  }
  return summary;
}

// The cells in run order, one group per family and set: family by family as the cells first
// name them, absent, found, then every occurrence (kSummarySetOrder).
std::vector<CellGroup> GroupCells(const std::vector<Cell>& cells) {
  std::vector<CellGroup> groups;
  for (const PatternSet set : kSummarySetOrder) {
    for (std::size_t index = 0; index < cells.size(); ++index) {
      const Cell& cell = cells[index];
      if (cell.set != set) continue;
      auto group = std::find_if(groups.begin(), groups.end(), [&](const CellGroup& existing) {
        return existing.family == cell.family && existing.set == set;
      });
      if (group == groups.end()) {
        groups.push_back({cell.family, set, {index}, {}, {}});
      } else {
        group->cells.push_back(index);
      }
    }
  }
  const auto firstOf = [&](const std::string& family) {
    return std::find_if(cells.begin(), cells.end(),
                        [&](const Cell& cell) { return cell.family == family; }) -
           cells.begin();
  };
  std::stable_sort(groups.begin(), groups.end(),
                   [&](const CellGroup& left, const CellGroup& right) {
                     return firstOf(left.family) < firstOf(right.family);
                   });
  return groups;
}

// Each search's geometric mean over the cells it ran in of its ratio to the cell's fastest
// search, taken round by round as every ratio of the summary is; fastest first.
void RankSearches(const ResultStore& store, const std::vector<Cell>& cells, SweepSummary& summary) {
  const std::vector<Candidate>& candidates = *summary.candidates;
  std::vector<RankRow> rows;
  std::vector<double> logSums(candidates.size(), 0.0);
  for (std::size_t index = 0; index < candidates.size(); ++index) rows.push_back({index});
  for (std::size_t at = 0; at < cells.size(); ++at) {
    const CellSummary& cell = summary.cells[at];
    if (cell.fastest < 0) continue;
    const auto winner = static_cast<std::size_t>(cell.fastest);
    const Result* fastest = Measured(store, candidates[winner], cells[at]);
    ++summary.rankedCells;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
      if (!summary.roles[index].search) continue;
      const Result* result = Measured(store, candidates[index], cells[at]);
      if (result == nullptr) continue;
      logSums[index] += std::log(RatioOf(*result, *fastest).median);
      ++rows[index].cells;
      if (index == winner) ++rows[index].won;
    }
  }
  for (RankRow& row : rows) {
    if (row.cells != 0) {
      row.geometricMean = std::exp(logSums[row.candidate] / static_cast<double>(row.cells));
    }
  }
  std::erase_if(rows, [](const RankRow& row) { return row.cells == 0; });
  std::stable_sort(rows.begin(), rows.end(), [](const RankRow& left, const RankRow& right) {
    return left.geometricMean < right.geometricMean;
  });
  summary.ranks = std::move(rows);
}

// The fastest measured candidate of those with the role in the cell; false when none has a
// figure.
bool FastestWith(const CellSummary& cell, const std::vector<CandidateRoles>& roles,
                 bool CandidateRoles::*role, std::size_t& fastest) {
  bool found = false;
  for (std::size_t index = 0; index < roles.size(); ++index) {
    if (!(roles[index].*role) || cell.figures[index].entry != Entry::kFigure) continue;
    if (!found || cell.figures[index].ticks < cell.figures[fastest].ticks) {
      fastest = index;
      found = true;
    }
  }
  return found;
}

// Per family and set (absent, then found), the smallest m from which the fastest routine beats
// the fastest vector search in every longer cell where both have a figure.
void FindCrossovers(const std::vector<Cell>& cells, SweepSummary& summary) {
  // A side has a figure somewhere in the run (a filter may have left it out).
  const auto has = [&](bool CandidateRoles::*role) {
    for (std::size_t index = 0; index < summary.roles.size(); ++index) {
      if (!(summary.roles[index].*role)) continue;
      for (const CellSummary& cell : summary.cells) {
        if (cell.figures[index].entry == Entry::kFigure) return true;
      }
    }
    return false;
  };
  summary.crossoverShown = has(&CandidateRoles::routine) && has(&CandidateRoles::vectorSearch);
  if (!summary.crossoverShown) return;
  std::vector<std::string> families;  // in run order
  for (const Cell& cell : cells) {
    if (std::find(families.begin(), families.end(), cell.family) == families.end()) {
      families.push_back(cell.family);
    }
  }
  // One cell where both sides have a figure.
  struct Meeting {
    std::uint32_t m;
    std::size_t routine;
    std::size_t vector;
    double ratio;
  };
  for (const std::string& family : families) {
    for (const PatternSet set : kSummarySetOrder) {
      std::vector<std::size_t> lengths;
      for (std::size_t at = 0; at < cells.size(); ++at) {
        if (cells[at].family == family && cells[at].set == set) lengths.push_back(at);
      }
      // Only the tables' families and sets: none that the filter left out.
      const bool shown = std::any_of(
          summary.groups.begin(), summary.groups.end(),
          [&](const CellGroup& group) { return group.family == family && group.set == set; });
      if (lengths.empty() || !shown) continue;
      std::stable_sort(lengths.begin(), lengths.end(), [&](std::size_t left, std::size_t right) {
        return cells[left].m < cells[right].m;
      });
      std::vector<Meeting> meetings;
      for (const std::size_t at : lengths) {
        const CellSummary& cell = summary.cells[at];
        std::size_t routine = 0;
        std::size_t vector = 0;
        if (!FastestWith(cell, summary.roles, &CandidateRoles::routine, routine) ||
            !FastestWith(cell, summary.roles, &CandidateRoles::vectorSearch, vector) ||
            cell.figures[vector].ticks <= 0) {
          continue;
        }
        meetings.push_back({cells[at].m, routine, vector,
                            cell.figures[routine].ticks / cell.figures[vector].ticks});
      }
      CrossoverRow row;
      row.family = family;
      row.set = set;
      if (!meetings.empty()) {
        // From the longest m down, while the routine is faster.
        std::size_t from = meetings.size();
        while (from > 0 && meetings[from - 1].ratio < 1) --from;
        if (from == meetings.size()) {
          row.state = Crossover::kNone;
        } else {
          row.state = Crossover::kFrom;
          row.m = meetings[from].m;
          row.routine = meetings[from].routine;
          row.vectorSearch = meetings[from].vector;
          row.ratio = meetings[from].ratio;
        }
      }
      summary.crossovers.push_back(row);
    }
  }
}

// What the shown class ratios' marks came to.
void TallyNoise(SweepSummary& summary) {
  std::vector<double> reaches;  // each ratio's farther bound from its median, a fraction
  double leastConfidence = 2;   // above any confidence: no ratio over rounds yet
  for (const CellGroup& group : summary.groups) {
    for (const std::size_t candidate : group.classRows) {
      for (const std::size_t cell : group.cells) {
        const ClassRatio& shown = summary.cells[cell].classes[candidate];
        if (shown.entry != Entry::kFigure) continue;
        ++summary.noise.ratios;
        if (shown.mark == kNoiseMark || shown.mark == kUndecidedMark) ++summary.noise.noisy;
        const Spread& ratio = shown.ratio;
        // A ratio of one value is a store filled without rounds: it has no bounds to state.
        if (ratio.count > 1)
          leastConfidence = std::min(leastConfidence, MedianBoundConfidence(ratio.count));
        if (ratio.median > 0) {
          reaches.push_back(std::max(ratio.high - ratio.median, ratio.median - ratio.low) /
                            ratio.median);
        }
      }
    }
  }
  std::sort(reaches.begin(), reaches.end());
  summary.noise.medianReach = reaches.empty() ? 0 : reaches[reaches.size() / 2];
  if (leastConfidence <= 1) summary.noise.confidence = leastConfidence;
  summary.noise.noisyRun =
      summary.noise.ratios != 0 && static_cast<double>(summary.noise.noisy) >
                                       kNoisyRunShare * static_cast<double>(summary.noise.ratios);
}

}  // namespace

const char* EntryText(Entry entry) {
  switch (entry) {
    case Entry::kFigure:
      return "";
    case Entry::kNotApplicable:
      return "n/a";
    case Entry::kFailed:
      return "FAILED";
    case Entry::kNotRun:
      return "-";
  }
  return "-";
}

const char* CrossoverText(Crossover state) { return state == Crossover::kNone ? "none" : "-"; }

CandidateRoles RolesOf(const Candidate& candidate) {
  CandidateRoles roles;
  roles.search = candidate.answer == SearchAnswer::kSearchResult;
  roles.floor = candidate.kind == CandidateKind::kFloor;
  roles.routine = candidate.kind == CandidateKind::kRoutine;
  roles.vectorSearch = candidate.vectorSearch;
  roles.classSearch = candidate.classBaseline;
  return roles;
}

// The every-occurrence cells of the planted families, paired by m: the densest and the
// sparsest planting of each length, when they differ.
void FindMatchCosts(SweepSummary& summary) {
  MatchCosts& costs = summary.matchCosts;
  std::vector<std::uint32_t> lengths;
  for (const CellSummary& shown : summary.cells) {
    const Cell& cell = *shown.cell;
    if (cell.set == PatternSet::kEvery && cell.plantEvery != 0 && shown.bytesPerOccurrence > 0 &&
        std::find(lengths.begin(), lengths.end(), cell.m) == lengths.end()) {
      lengths.push_back(cell.m);
    }
  }
  std::sort(lengths.begin(), lengths.end());
  std::vector<std::pair<const CellSummary*, const CellSummary*>> pairs;  // dense, sparse
  for (const std::uint32_t m : lengths) {
    const CellSummary* dense = nullptr;
    const CellSummary* sparse = nullptr;
    for (const CellSummary& shown : summary.cells) {
      const Cell& cell = *shown.cell;
      if (cell.set != PatternSet::kEvery || cell.plantEvery == 0 || cell.m != m ||
          shown.bytesPerOccurrence <= 0) {
        continue;
      }
      if (dense == nullptr || cell.plantEvery < dense->cell->plantEvery) dense = &shown;
      if (sparse == nullptr || cell.plantEvery > sparse->cell->plantEvery) sparse = &shown;
    }
    if (dense->cell->plantEvery == sparse->cell->plantEvery) continue;
    // One pair of families for the whole table: the first length's.
    if (!pairs.empty() && (dense->cell->family != pairs.front().first->cell->family ||
                           sparse->cell->family != pairs.front().second->cell->family)) {
      continue;
    }
    costs.lengths.push_back(m);
    pairs.emplace_back(dense, sparse);
  }
  if (pairs.empty()) return;
  costs.shown = true;
  costs.dense = pairs.front().first->cell->family;
  costs.sparse = pairs.front().second->cell->family;
  for (const auto& [dense, sparse] : pairs) {
    costs.denseBytes += dense->bytesPerOccurrence / static_cast<double>(pairs.size());
    costs.sparseBytes += sparse->bytesPerOccurrence / static_cast<double>(pairs.size());
  }
  for (std::size_t index = 0; index < summary.roles.size(); ++index) {
    if (!summary.roles[index].search) continue;
    MatchCostRow row{index, {}};
    bool any = false;
    for (const auto& [dense, sparse] : pairs) {
      const CellFigure& many = dense->figures[index];
      const CellFigure& few = sparse->figures[index];
      double ticks = std::numeric_limits<double>::quiet_NaN();
      if (many.entry == Entry::kFigure && few.entry == Entry::kFigure) {
        ticks = (many.ticksPerByte - few.ticksPerByte) /
                (1 / dense->bytesPerOccurrence - 1 / sparse->bytesPerOccurrence);
        any = true;
      }
      row.ticks.push_back(ticks);
    }
    if (any) costs.rows.push_back(std::move(row));
  }
}

SweepSummary ComputeSweepSummary(const ResultStore& store, const std::vector<Candidate>& candidates,
                                 const std::vector<Cell>& cells, const TickLength& tick) {
  SweepSummary summary;
  summary.candidates = &candidates;
  summary.tick = tick;
  summary.counted = store.Counted();
  summary.countedBackend = store.CountedBackend();
  summary.costModel = store.CostModel();
  for (const Candidate& candidate : candidates) summary.roles.push_back(RolesOf(candidate));
  for (const Cell& cell : cells) {
    summary.cells.push_back(SummarizeCell(store, candidates, summary.roles, cell));
  }
  summary.groups = GroupCells(cells);
  // A run that --benchmark_filter cut shows only what it measured: the cells (columns) and,
  // per family and set, the candidates (rows) with a figure or a wrong answer. A run of
  // everything shows every row and column, n/a where a contract or a missing pattern says so.
  const auto ran = [&summary](std::size_t cell, std::size_t candidate) {
    const Entry entry = summary.cells[cell].figures[candidate].entry;
    return entry == Entry::kFigure || entry == Entry::kFailed;
  };
  const bool filtered =
      std::any_of(summary.cells.begin(), summary.cells.end(), [](const CellSummary& cell) {
        return std::any_of(cell.figures.begin(), cell.figures.end(),
                           [](const CellFigure& figure) { return figure.entry == Entry::kNotRun; });
      });
  const std::size_t count = candidates.size();
  for (CellGroup& group : summary.groups) {
    if (filtered) {
      std::erase_if(group.cells, [&](std::size_t cell) {
        for (std::size_t index = 0; index < count; ++index) {
          if (ran(cell, index)) return false;
        }
        return true;
      });
    }
    for (std::size_t index = 0; index < count; ++index) {
      // A floor has figures only where every pattern is absent.
      if (!summary.roles[index].search && group.set != PatternSet::kAbsent) continue;
      const bool shown =
          !filtered || std::any_of(group.cells.begin(), group.cells.end(),
                                   [&](std::size_t cell) { return ran(cell, index); });
      if (shown) group.figureRows.push_back(index);
    }
    // A class ratio needs its class search's row beside the candidate's.
    for (const std::size_t index : group.figureRows) {
      const char* classSearch = summary.roles[index].classSearch;
      if (classSearch == nullptr) continue;
      const std::size_t base = IndexNamed(candidates, classSearch);
      if (std::find(group.figureRows.begin(), group.figureRows.end(), base) !=
          group.figureRows.end()) {
        group.classRows.push_back(index);
      }
    }
  }
  std::erase_if(summary.groups, [](const CellGroup& group) { return group.cells.empty(); });
  RankSearches(store, cells, summary);
  FindCrossovers(cells, summary);
  FindMatchCosts(summary);
  TallyNoise(summary);
  return summary;
}
