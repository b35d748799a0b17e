#include "bench/report/sweep_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "bench/measure/paired_rounds.h"
#include "bench/report/crossover_table.h"
#include "bench/report/table_text.h"

namespace {

constexpr std::size_t kLabelWidth = kLongestCandidateName;
// "skip_chain_quick_search / quick_search"
constexpr std::size_t kClassLabelWidth = 38;
// "  0.123*", "  FAILED ": a space that keeps it apart from its neighbour, the widest text a
// cell holds (FAILED, or a figure of 10^7 and more), then the mark or a space.
constexpr std::size_t kCellTextWidth = 6;
constexpr std::size_t kCellWidth = 1 + kCellTextWidth + 1;
static_assert(kClassLabelWidth + kCellWidth <= kSummaryWidth,
              "a class table part holds at least one column");
// The marks beside a figure or a ratio, from the rounds (measure/paired_rounds.h).
constexpr char kFastestMark = '*';
constexpr char kNoiseMark = '~';
constexpr char kSlowerMark = '!';
constexpr char kUndecidedMark = '?';
// The every-occurrence tables' last row.
constexpr char kDensityLabel[] = "bytes per occurrence";
// More than this share of the class table's ratios marked noisy or undecided: the advice line.
constexpr double kNoisyRunShare = 0.5;

// A threshold as the legends say it: "2 %".
std::string Percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%g %%", std::round(fraction * 1000) / 10);
  return text;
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
  return NoiseCouldMove(ratio) ? kNoiseMark : ' ';
}

// What the class table's marks came to, for the advice line.
struct NoiseTally {
  std::uint32_t ratios = 0;
  std::uint32_t noisy = 0;      // marked ~ or ?
  std::vector<double> reaches;  // each ratio's farther bound from its median, a fraction
};

// Three significant digits, in five characters up to 9999k, in six up to 99999k.
std::string Figure(double value) {
  char text[32];
  if (value < 1) {
    std::snprintf(text, sizeof text, "%.3f", value);
  } else if (value < 9.995) {
    std::snprintf(text, sizeof text, "%.2f", value);
  } else if (value < 99.95) {
    std::snprintf(text, sizeof text, "%.1f", value);
  } else if (value < 99999.5) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    std::snprintf(text, sizeof text, "%.0fk", value / 1000);
  }
  return text;
}

bool IsSearch(const Candidate& candidate) { return candidate.scope == Scope::kEveryScenario; }

const Result* Measured(const ResultStore& store, const Candidate& candidate, const Cell& cell) {
  if (!RunsIn(candidate, cell)) return nullptr;
  const Result* result = store.Find(candidate, cell);
  return result != nullptr && result->Usable() ? result : nullptr;
}

// What a table shows where a candidate has no figure for the cell.
std::string Unmeasured(const ResultStore& store, const Candidate& candidate, const Cell& cell) {
  if (!RunsIn(candidate, cell)) return "n/a";
  const Result* result = store.Find(candidate, cell);
  if (result != nullptr && result->failed) return "FAILED";
  return "-";  // filtered out by --benchmark_filter
}

// The fastest search's ticks in the cell; 0 when none was measured.
double Fastest(const ResultStore& store, const std::vector<Candidate>& candidates,
               const Cell& cell) {
  double fastest = 0;
  for (const Candidate& candidate : candidates) {
    const Result* result = Measured(store, candidate, cell);
    if (result != nullptr && IsSearch(candidate) && (fastest == 0 || result->ticks < fastest)) {
      fastest = result->ticks;
    }
  }
  return fastest;
}

const Candidate* Named(const std::vector<Candidate>& candidates, std::string_view name) {
  for (const Candidate& candidate : candidates) {
    if (name == candidate.name) return &candidate;
  }
  return nullptr;
}

// One cell of a table: apart from its neighbour by a space whatever its text, the mark last.
std::string Entry(const std::string& text, char mark) {
  return ' ' + Padded(text, kCellTextWidth, true) + mark;
}

void PrintLine(std::ostream& out, const std::string& row) { out << Trimmed(row) << '\n'; }

void PrintHeader(std::ostream& out, const std::string& first, std::size_t labelWidth,
                 const std::vector<const Cell*>& columns) {
  std::string row = LabelColumn(first, labelWidth);
  for (const Cell* cell : columns) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "m" + std::string.
    std::string head(1, 'm');
    head += std::to_string(cell->m);
    row += Entry(head, ' ');
  }
  PrintLine(out, row);
}

// The cells in the fewest parts whose rows, a label of `labelWidth` and the cells, fit
// kSummaryWidth: `print(columns)` for every part.
template <typename Print>
void InTables(const std::vector<const Cell*>& cells, std::size_t labelWidth, Print print) {
  const std::size_t perTable = ColumnsPerPart(cells.size(), labelWidth, kCellWidth);
  for (std::size_t begin = 0; begin < cells.size(); begin += perTable) {
    const auto first = cells.begin() + static_cast<std::ptrdiff_t>(begin);
    print(std::vector<const Cell*>(
        first, first + static_cast<std::ptrdiff_t>(std::min(perTable, cells.size() - begin))));
  }
}

// A candidate's ticks per byte in the columns, `*` on the fastest search of each.
std::string FigureRow(const ResultStore& store, const std::vector<Candidate>& candidates,
                      const Candidate& candidate, const std::vector<const Cell*>& columns) {
  std::string row = Padded(candidate.name, kLabelWidth, false);
  for (const Cell* cell : columns) {
    const Result* result = Measured(store, candidate, *cell);
    if (result == nullptr) {
      row += Entry(Unmeasured(store, candidate, *cell), ' ');
      continue;
    }
    const bool fastest = IsSearch(candidate) && result->ticks == Fastest(store, candidates, *cell);
    row += Entry(Figure(result->ticksPerByte), fastest ? kFastestMark : ' ');
  }
  return row;
}

// How often the every-occurrence set's patterns occur: the bytes of text per occurrence.
std::string DensityRow(const std::vector<const Cell*>& columns) {
  std::string row = Padded(kDensityLabel, kLabelWidth, false);
  for (const Cell* cell : columns) {
    const double occurrences = cell->MeanOccurrences();
    row += Entry(occurrences == 0 ? "n/a" : Figure(cell->text->n / occurrences), ' ');
  }
  return row;
}

// One family's cells of one set, by m.
void PrintFamilyTable(std::ostream& out, const ResultStore& store,
                      const std::vector<Candidate>& candidates,
                      const std::vector<const Cell*>& cells) {
  InTables(cells, kLabelWidth, [&](const std::vector<const Cell*>& columns) {
    out << '\n';
    PrintHeader(out, cells.front()->family + ", " + PatternSetName(cells.front()->set), kLabelWidth,
                columns);
    for (const Candidate& candidate : candidates) {
      if (!IsSearch(candidate) && cells.front()->set != PatternSet::kAbsent) continue;
      PrintLine(out, FigureRow(store, candidates, candidate, columns));
    }
    if (cells.front()->set == PatternSet::kEvery) PrintLine(out, DensityRow(columns));
  });
}

// Each candidate with a class baseline against it, in one family's cells of one set, by m.
void PrintClassRows(std::ostream& out, const ResultStore& store,
                    const std::vector<Candidate>& candidates,
                    const std::vector<const Cell*>& columns, NoiseTally& tally) {
  for (const Candidate& candidate : candidates) {
    if (candidate.classBaseline == nullptr) continue;
    if (!IsSearch(candidate) && columns.front()->set != PatternSet::kAbsent) continue;
    const Candidate* baseline = Named(candidates, candidate.classBaseline);
    std::string row = Padded(std::string(candidate.name) + " / " + candidate.classBaseline,
                             kClassLabelWidth, false);
    for (const Cell* cell : columns) {
      const Result* result = Measured(store, candidate, *cell);
      const Result* base = baseline == nullptr ? nullptr : Measured(store, *baseline, *cell);
      if (result == nullptr || base == nullptr || base->ticks <= 0) {
        row += Entry(result == nullptr ? Unmeasured(store, candidate, *cell) : "-", ' ');
        continue;
      }
      const Spread ratio = RatioOf(*result, *base);
      const char mark = RatioMark(ratio, IsSearch(candidate));
      ++tally.ratios;
      if (mark == kNoiseMark || mark == kUndecidedMark) ++tally.noisy;
      if (ratio.median > 0) {
        tally.reaches.push_back(std::max(ratio.high - ratio.median, ratio.median - ratio.low) /
                                ratio.median);
      }
      row += Entry(Ratio(ratio.median), mark);
    }
    PrintLine(out, row);
  }
}

void PrintClassTable(std::ostream& out, const ResultStore& store,
                     const std::vector<Candidate>& candidates,
                     const std::vector<const Cell*>& cells, NoiseTally& tally) {
  InTables(cells, kClassLabelWidth, [&](const std::vector<const Cell*>& columns) {
    out << '\n';
    PrintHeader(out, cells.front()->family + ", " + PatternSetName(cells.front()->set),
                kClassLabelWidth, columns);
    PrintClassRows(out, store, candidates, columns, tally);
  });
}

// A rank's geometric mean in the seven columns of its heading: two decimals, none from 10^4,
// and ">1e+07" for a search ten million times slower than the fastest (only a disturbed run).
std::string GeometricMeanText(double mean) {
  char text[32];
  if (mean < 9999.995) {
    std::snprintf(text, sizeof text, "%.2f", mean);
  } else if (mean < 9999999.5) {
    std::snprintf(text, sizeof text, "%.0f", mean);
  } else {
    return ">1e+07";
  }
  return text;
}

struct Rank {
  const Candidate* candidate;
  double logSum = 0;
  std::uint32_t cells = 0;
  std::uint32_t won = 0;
};

void PrintRankTable(std::ostream& out, const ResultStore& store,
                    const std::vector<Candidate>& candidates, const std::vector<Cell>& cells) {
  std::vector<Rank> ranks;
  for (const Candidate& candidate : candidates) {
    if (IsSearch(candidate)) ranks.push_back({&candidate});
  }
  std::uint32_t cellCount = 0;
  for (const Cell& cell : cells) {
    const double fastest = Fastest(store, candidates, cell);
    if (fastest <= 0) continue;
    const Result* fastestResult = nullptr;
    for (const Rank& rank : ranks) {
      const Result* result = Measured(store, *rank.candidate, cell);
      if (result != nullptr && result->ticks == fastest) fastestResult = result;
    }
    ++cellCount;
    for (Rank& rank : ranks) {
      const Result* result = Measured(store, *rank.candidate, cell);
      if (result == nullptr) continue;
      // The ratio to the fastest taken round by round, as every ratio of the summary is.
      rank.logSum += std::log(RatioOf(*result, *fastestResult).median);
      ++rank.cells;
      if (result == fastestResult) ++rank.won;
    }
  }
  std::erase_if(ranks, [](const Rank& rank) { return rank.cells == 0; });
  const auto geometricMean = [](const Rank& rank) {
    return std::exp(rank.logSum / static_cast<double>(rank.cells));
  };
  std::stable_sort(ranks.begin(), ranks.end(), [&](const Rank& left, const Rank& right) {
    return geometricMean(left) < geometricMean(right);
  });
  out << '\n'
      << Wrapped("Rank over the " + std::to_string(cellCount) +
                 " cells of this run: the geometric mean of each search's ticks over the fastest "
                 "search's in the same cell (1.00: fastest everywhere), and the cells it was "
                 "fastest in")
      << "\nrank  " << Padded("candidate", kLabelWidth, false) << "  geomean  cells won\n";
  for (std::size_t index = 0; index < ranks.size(); ++index) {
    char line[128];
    std::snprintf(line, sizeof line, "%4zu  %s  %7s  %4u of %u\n", index + 1,
                  Padded(ranks[index].candidate->name, kLabelWidth, false).c_str(),
                  GeometricMeanText(geometricMean(ranks[index])).c_str(), ranks[index].won,
                  ranks[index].cells);
    out << line;
  }
}

std::string Bytes(std::uint64_t bytes) {
  if (bytes == 0) return "unknown";
  if (bytes % (std::uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// The legend's sentence on the floors, named as this run's candidate rows have them: " The
// floors a, b and c are not searches: never marked, never ranked."; empty without a floor.
std::string FloorsSentence(const std::vector<Candidate>& candidates) {
  std::vector<std::string_view> floors;
  for (const Candidate& candidate : candidates) {
    if (candidate.kind == CandidateKind::kFloor) floors.push_back(candidate.name);
  }
  if (floors.empty()) return {};
  std::string names;
  for (std::size_t at = 0; at < floors.size(); ++at) {
    if (at != 0) names += at + 1 == floors.size() ? " and " : ", ";
    names += floors[at];
  }
  return floors.size() == 1
             ? " The floor " + names + " is not a search: never marked, never ranked."
             : " The floors " + names + " are not searches: never marked, never ranked.";
}

}  // namespace

void PrintSizeTables(std::ostream& out, const ResultStore& store,
                     const std::vector<Candidate>& candidates, const std::vector<Cell>& cells,
                     const CacheSizes& caches) {
  out << '\n'
      << Wrapped(
             "By text size: median ticks per byte of the absent patterns, per family and m; "
             "the data caches of this machine's first processor: " +
             Unbroken("L1d " + Bytes(caches.level1Data)) + ", " +
             Unbroken("L2 " + Bytes(caches.level2)) + ", " +
             Unbroken("L3 " + Bytes(caches.level3)));
  std::vector<std::string> families;
  std::vector<std::uint32_t> lengths;
  for (const Cell& cell : cells) {
    if (std::find(families.begin(), families.end(), cell.baseFamily) == families.end()) {
      families.push_back(cell.baseFamily);
    }
    if (std::find(lengths.begin(), lengths.end(), cell.m) == lengths.end()) {
      lengths.push_back(cell.m);
    }
  }
  for (const std::string& family : families) {
    for (const std::uint32_t m : lengths) {
      std::vector<const Cell*> sizes;
      for (const Cell& cell : cells) {
        if (cell.baseFamily == family && cell.m == m && cell.set == PatternSet::kAbsent) {
          sizes.push_back(&cell);
        }
      }
      InTables(sizes, kLabelWidth, [&](const std::vector<const Cell*>& columns) {
        std::string heading = LabelColumn(family + ", m" + std::to_string(m), kLabelWidth);
        for (const Cell* cell : columns) {
          const std::string& name = cell->family;
          heading += Entry(name.substr(name.find('@') + 1), ' ');
        }
        out << '\n';
        PrintLine(out, heading);
        for (const Candidate& candidate : candidates) {
          PrintLine(out, FigureRow(store, candidates, candidate, columns));
        }
      });
    }
  }
}

void PrintSweepSummary(std::ostream& out, const ResultStore& store,
                       const std::vector<Candidate>& candidates, const std::vector<Cell>& cells,
                       const TickLength& tick) {
  // The cells in run order: family by family, m by m, found then absent.
  std::vector<std::vector<const Cell*>> groups;  // one family's cells of one set
  for (const PatternSet set : kSummarySetOrder) {
    for (const Cell& cell : cells) {
      if (cell.set != set) continue;
      auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& existing) {
        return existing.front()->family == cell.family && existing.front()->set == set;
      });
      if (group == groups.end()) {
        groups.push_back({&cell});
      } else {
        group->push_back(&cell);
      }
    }
  }
  std::stable_sort(groups.begin(), groups.end(), [&](const auto& left, const auto& right) {
    const auto firstOf = [&](const std::string& family) {
      return std::find_if(cells.begin(), cells.end(),
                          [&](const Cell& cell) { return cell.family == family; }) -
             cells.begin();
    };
    return firstOf(left.front()->family) < firstOf(right.front()->family);
  });

  const std::string noise = Percent(kNoiseMarkShare);
  const std::string confidence = Percent(kMedianConfidence);
  out << '\n'
      << Wrapped(std::string("bmcompare sweep summary: median ticks per byte the search must look "
                             "at, by pattern length m; ") +
                 kFastestMark + " marks the fastest search of each m");
  for (const auto& group : groups) PrintFamilyTable(out, store, candidates, group);
  const std::string slower = Percent(kSlowerThanPeer - 1);
  out << '\n'
      << Wrapped(std::string("Each against the textbook search of its class: the median over the "
                             "rounds of the ratio of their ticks in a round. ") +
                 kSlowerMark + " marks a routine slower than its class's search by more than " +
                 slower + " beyond the noise (the ratio's " + confidence + " lower bound is), " +
                 kUndecidedMark +
                 " one whose median ratio is that much slower but whose bound is not: no "
                 "verdict; " +
                 kNoiseMark + " a ratio the noise could move by more than " + noise);
  NoiseTally tally;
  for (const auto& group : groups) PrintClassTable(out, store, candidates, group, tally);
  PrintRankTable(out, store, candidates, cells);
  PrintCrossoverTable(out, store, candidates, cells);
  out << '\n'
      << Wrapped(
             "ticks: time-stamp-counter ticks, a constant-rate clock rather than core "
             "cycles. A cell's figure is the median over its rounds of all K patterns' ticks "
             "per call over the bytes they must look at (the text up to the first "
             "occurrence's end, or all of it; all of it for every occurrence, each search "
             "starting again one byte after the last occurrence, with the bytes of text per "
             "occurrence below). n/a: no pattern of the set at that m, a "
             "pattern too short for the candidate's contract, or a floor outside absent. "
             "FAILED: a wrong result, see the error above. -: not run." +
                 FloorsSentence(candidates),
             "  ");
  if (tick.nanoseconds > 0) {
    out << Wrapped("  " + TickLengthLine(tick) + "; 1 tick per byte is " +
                       RateText(BytesPerSecond(1, tick.nanoseconds)) +
                       ", and the result file's bytes_per_second is each cell's rate.",
                   "  ");
  }
  if (tally.ratios != 0 &&
      static_cast<double>(tally.noisy) > kNoisyRunShare * static_cast<double>(tally.ratios)) {
    std::sort(tally.reaches.begin(), tally.reaches.end());
    const double median = tally.reaches.empty() ? 0 : tally.reaches[tally.reaches.size() / 2];
    out << '\n'
        << Wrapped("The machine was noisy: " + std::to_string(tally.noisy) + " of " +
                   std::to_string(tally.ratios) + " class ratios carry " + kNoiseMark + " or " +
                   kUndecidedMark + ", their bounds " + Percent(median) +
                   " from the median at the median. What helps: pin the run to one core (" +
                   Unbroken("taskset -c N") + "), close other work, more rounds (--rounds=R).");
  }
}
