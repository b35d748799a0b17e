/*
 * Prints an already computed SweepSummary as plain text tables and wrapped legends. Columns are
 * positions in summary.cells, and one candidate index serves the names, figures, class ratios and
 * roles alike, so these lists have to stay in step. The table printers cut their columns into
 * parts that fit the summary width, then build each row from a label and fixed-width entries and
 * trim it on output. Marks and rankings come ready in the summary; this code picks which mark to
 * show and words the legends. The overloads that take a ResultStore compute the summary first and
 * hand it on.
 */
#include "bench/report/sweep_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "bench/measure/paired_rounds.h"
#include "bench/report/crossover_table.h"
#include "bench/report/figure_words.h"
#include "bench/report/table_text.h"

namespace {

constexpr std::size_t kLabelWidth = kLongestCandidateName;
// "skip_chain_quick_search / quick_search"
constexpr std::size_t kClassLabelWidth = 38;
// "  0.123*", "  FAILED ": a space that keeps it apart from its neighbour, the widest text a
// cell holds (FAILED, or a figure of 10^7 and more), then the mark or a space.
constexpr std::size_t kCellTextWidth = 6;
// One blank, six characters and one mark make 8 columns. A class table part therefore holds at
// most (80 - 38) / 8 = 5 cells, and the assertion below keeps that number from reaching zero.
constexpr std::size_t kCellWidth = 1 + kCellTextWidth + 1;
static_assert(kClassLabelWidth + kCellWidth <= kSummaryWidth,
              "a class table part holds at least one column");
// The every-occurrence tables' last row.
constexpr char kDensityLabel[] = "bytes per occurrence";
// sizeof counts the terminating null, hence the - 1. Padded returns a longer label whole, which
// would push this row's figures out of line with the rows above it.
static_assert(sizeof kDensityLabel - 1 <= kLabelWidth, "the density row's label fits its column");

// One cell of a table: apart from its neighbour by a space whatever its text, the mark last.
std::string TableEntry(const std::string& text, char mark) {
  // The mark's column is filled even when there is no mark, so the last digits line up: 12.3 with
  // the fastest mark becomes three blanks, 12.3 and the star. A text of more than six characters
  // is not cut and widens its row.
  return ' ' + Padded(text, kCellTextWidth, true) + mark;
}

// Rows end in a blank whenever their last cell has no mark; trimming here lets the builders append
// entries without treating the last one specially.
void PrintLine(std::ostream& out, const std::string& row) { out << Trimmed(row) << '\n'; }

void PrintHeader(std::ostream& out, const SweepSummary& summary, const std::string& first,
                 std::size_t labelWidth, const std::vector<std::size_t>& columns) {
  // A label longer than its column takes a line of its own here, so `row` may already hold a
  // newline before the first entry is added.
  std::string row = LabelColumn(first, labelWidth);
  for (const std::size_t cell : columns) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "m" + std::string.
    std::string head(1, 'm');
    // `columns` holds positions in summary.cells, so the heading and the rows below it must be
    // given the same vector to agree.
    head += std::to_string(summary.cells[cell].cell->m);
    row += TableEntry(head, kNoMark);
  }
  PrintLine(out, row);
}

// The cells in the fewest parts whose rows, a label of `labelWidth` and the cells, fit
// kSummaryWidth: `print(columns)` for every part.
template <typename Print>
void InTables(const SweepSummary& summary, const std::vector<std::size_t>& cells,
              std::size_t labelWidth, Print print) {
  (void)summary;
  // This is at least 1 even for an empty list, so the loop below always advances.
  const std::size_t perTable = ColumnsPerPart(cells.size(), labelWidth, kCellWidth);
  // An empty list never enters the loop, so `print` is not called and a group without cells leaves
  // neither a blank line nor a heading. With 11 cells and the class label the parts get 4, 4 and 3
  // cells.
  for (std::size_t begin = 0; begin < cells.size(); begin += perTable) {
    const auto first = cells.begin() + static_cast<std::ptrdiff_t>(begin);
    print(std::vector<std::size_t>(
        first, first + static_cast<std::ptrdiff_t>(std::min(perTable, cells.size() - begin))));
  }
}

// A candidate's ticks per byte in the columns, `*` on the fastest search of each, `~` on a
// figure whose spans fell short.
std::string FigureRow(const SweepSummary& summary, std::size_t candidate,
                      const std::vector<std::size_t>& columns) {
  std::string row = Padded((*summary.candidates)[candidate].name, kLabelWidth, false);
  for (const std::size_t cell : columns) {
    // `figures` is indexed by the candidate's position in summary.candidates, not by its place
    // among the printed rows.
    const CellFigure& figure = summary.cells[cell].figures[candidate];
    // Without a figure there is no number to show: the cell gets the entry's text and no mark, and
    // ticksPerByte is not read.
    if (figure.entry != Entry::kFigure) {
      row += TableEntry(EntryText(figure.entry), kNoMark);
      continue;
    }
    // A cell has room for one mark, and the fastest mark wins: a figure that is both fastest and
    // short of its span length shows only the star.
    row += TableEntry(FigureText(figure.ticksPerByte), figure.fastest      ? kFastestMark
                                                       : figure.shortSpans ? kNoiseMark
                                                                           : kNoMark);
  }
  return row;
}

// How often the every-occurrence set's patterns occur: the bytes of text per occurrence.
std::string DensityRow(const SweepSummary& summary, const std::vector<std::size_t>& columns) {
  std::string row = Padded(kDensityLabel, kLabelWidth, false);
  for (const std::size_t cell : columns) {
    // A spacing of zero or less means there is no density to show, and the cell gets the
    // not-applicable text instead of 0.000.
    const double spacing = summary.cells[cell].bytesPerOccurrence;
    row +=
        TableEntry(spacing > 0 ? FigureText(spacing) : EntryText(Entry::kNotApplicable), kNoMark);
  }
  return row;
}

// One family's cells of one set, by m.
void PrintFamilyTable(std::ostream& out, const SweepSummary& summary, const CellGroup& group) {
  // The lambda runs once per part, so each part repeats the heading and all candidate rows and can
  // be read by itself.
  InTables(summary, group.cells, kLabelWidth, [&](const std::vector<std::size_t>& columns) {
    out << '\n';
    PrintHeader(out, summary, group.family + ", " + PatternSetName(group.set), kLabelWidth,
                columns);
    for (const std::size_t candidate : group.figureRows) {
      PrintLine(out, FigureRow(summary, candidate, columns));
    }
    // The row goes under every part, with that part's columns, and is left out for the other
    // pattern sets.
    if (group.set == PatternSet::kEvery) PrintLine(out, DensityRow(summary, columns));
  });
}

// Each candidate with a class search against it, in one family's cells of one set, by m.
void PrintClassTable(std::ostream& out, const SweepSummary& summary, const CellGroup& group) {
  // The label here names two searches and is wider than a family table's may need, so the same
  // group can split into different parts in the two tables.
  InTables(summary, group.cells, kClassLabelWidth, [&](const std::vector<std::size_t>& columns) {
    out << '\n';
    PrintHeader(out, summary, group.family + ", " + PatternSetName(group.set), kClassLabelWidth,
                columns);
    for (const std::size_t candidate : group.classRows) {
      std::string row = Padded(std::string((*summary.candidates)[candidate].name) + " / " +
                                   summary.roles[candidate].classSearch,
                               kClassLabelWidth, false);
      for (const std::size_t cell : columns) {
        // Like `figures`, `classes` is indexed by candidate. The ratio shown is the median, while
        // the mark was settled with the summary and is only copied, so the two need not seem to
        // agree: an undecided ratio can look as slow as a marked one.
        const ClassRatio& ratio = summary.cells[cell].classes[candidate];
        row += ratio.entry == Entry::kFigure ? TableEntry(Ratio(ratio.ratio.median), ratio.mark)
                                             : TableEntry(EntryText(ratio.entry), kNoMark);
      }
      PrintLine(out, row);
    }
  });
}

// Each search's ticks per occurrence at the planted densities, by m.
void PrintMatchCosts(std::ostream& out, const SweepSummary& summary) {
  const MatchCosts& costs = summary.matchCosts;
  // Returning before any output keeps the explanation from appearing without its table.
  if (!costs.shown) return;
  // An example of the difference: 3 ticks per byte with an occurrence every 10 bytes and 1.2 with
  // one every 100 give (3 - 1.2) / (0.1 - 0.01) = 20 ticks per occurrence, and the 1 tick per byte
  // of reading drops out.
  out << '\n'
      << Wrapped(
             "What an occurrence costs: each search's ticks per occurrence, from the "
             "every-occurrence cells of " +
             costs.dense + " (an occurrence every " + FigureText(costs.denseBytes) +
             " bytes) and " + costs.sparse + " (every " + FigureText(costs.sparseBytes) +
             " bytes): the difference of their ticks per byte over the difference of their "
             "occurrences per byte, so that the cost of reading the text cancels out. A "
             "search that builds its table in every call pays for it at every occurrence; "
             "a prebuilt one (_prebuilt) built it once.");
  std::vector<std::size_t> columns(costs.lengths.size());
  for (std::size_t at = 0; at < columns.size(); ++at) columns[at] = at;
  // The columns here are positions in costs.lengths, not in summary.cells, so PrintHeader, which
  // looks up cells, cannot write this heading and the parts are cut in this function.
  const std::size_t perTable = ColumnsPerPart(columns.size(), kLabelWidth, kCellWidth);
  for (std::size_t begin = 0; begin < columns.size(); begin += perTable) {
    const std::size_t end = std::min(begin + perTable, columns.size());
    std::string heading = LabelColumn("ticks per occurrence", kLabelWidth);
    for (std::size_t at = begin; at < end; ++at) {
      std::string head(1, 'm');
      head += std::to_string(costs.lengths[at]);
      heading += TableEntry(head, kNoMark);
    }
    out << '\n';
    PrintLine(out, heading);
    for (const MatchCostRow& row : costs.rows) {
      std::string line = Padded((*summary.candidates)[row.candidate].name, kLabelWidth, false);
      for (std::size_t at = begin; at < end; ++at) {
        // `ticks` runs parallel to costs.lengths; a search without a cost at some length holds NaN
        // there.
        const double ticks = row.ticks[at];
        // NaN has to be tested first, since it compares false with everything and would reach
        // FigureText. A difference can come out negative; -12.5 would print as -12.500, seven
        // characters in a cell of six, so it shows as <0.
        line += TableEntry(std::isnan(ticks) ? "-" : ticks < 0 ? "<0" : FigureText(ticks), kNoMark);
      }
      PrintLine(out, line);
    }
  }
}

void PrintRankTable(std::ostream& out, const SweepSummary& summary) {
  out << '\n'
      << Wrapped("Rank over the " + std::to_string(summary.rankedCells) +
                 " cells of this run: the geometric mean of each search's " +
                 FigureWord(summary.counted) +
                 " over the fastest search's in the same cell (1.00: fastest everywhere), and "
                 "the cells it was fastest in")
      << "\nrank  " << Padded("candidate", kLabelWidth, false) << "  geomean  cells won\n";
  // The rank is the row's position, so the order of summary.ranks decides it and equal means still
  // get different numbers.
  for (std::size_t index = 0; index < summary.ranks.size(); ++index) {
    const RankRow& rank = summary.ranks[index];
    char line[128];
    // The field widths repeat the heading's: four digits and two blanks under "rank  ", seven
    // characters for the mean. The strings behind c_str() are temporaries that live until the end
    // of this statement, long enough for snprintf to copy them.
    std::snprintf(line, sizeof line, "%4zu  %s  %7s  %4u of %u\n", index + 1,
                  Padded((*summary.candidates)[rank.candidate].name, kLabelWidth, false).c_str(),
                  GeometricMeanText(rank.geometricMean).c_str(), rank.won, rank.cells);
    out << line;
  }
}

// A cache's size: "32 KiB", "unknown" when the system did not say.
std::string CacheSize(std::uint64_t bytes) {
  // Zero has to be caught before SizeText, which finds it a whole number of the largest unit and
  // would write 0 GiB.
  if (bytes == 0) return "unknown";
  return SizeText(bytes, " ", "bytes");
}

// The legend's sentence on the floors, named as the tables' rows have them: " The
// floors a, b and c are not searches: never marked, never ranked."; empty without a floor.
std::string FloorsSentence(const SweepSummary& summary) {
  // The floors the tables show: a filtered run may have left some out.
  std::vector<std::string_view> floors;
  for (std::size_t index = 0; index < summary.candidates->size(); ++index) {
    const Candidate& candidate = (*summary.candidates)[index];
    const bool shown =
        std::any_of(summary.groups.begin(), summary.groups.end(), [&](const CellGroup& group) {
          // A floor counts as shown when at least one group has a row for it; the names keep the
          // order of the candidate list.
          const std::vector<std::size_t>& rows = group.figureRows;
          return std::find(rows.begin(), rows.end(), index) != rows.end();
        });
    if (candidate.kind == CandidateKind::kFloor && shown) floors.push_back(candidate.name);
  }
  if (floors.empty()) return {};
  std::string names;
  for (std::size_t at = 0; at < floors.size(); ++at) {
    // The separator goes before each name but the first: with three floors the second gets a comma
    // and the third " and ", with two the second gets " and ".
    if (at != 0) names += at + 1 == floors.size() ? " and " : ", ";
    names += floors[at];
  }
  return floors.size() == 1
             ? " The floor " + names + " is not a search: never marked, never ranked."
             : " The floors " + names + " are not searches: never marked, never ranked.";
}

}  // namespace

// Each cache's name and size goes through Unbroken, so a line break can fall between two caches
// but not between a number and its unit.
void PrintSizeTables(std::ostream& out, const SweepSummary& summary, const CacheSizes& caches) {
  out << '\n'
      << Wrapped(std::string(summary.counted ? "By text size: the estimated cost per byte"
                                             : "By text size: median ticks per byte") +
                 " of the absent patterns, per family and m; "
                 "the data caches of this machine's first processor: " +
                 Unbroken("L1d " + CacheSize(caches.level1Data)) + ", " +
                 Unbroken("L2 " + CacheSize(caches.level2)) + ", " +
                 Unbroken("L3 " + CacheSize(caches.level3)));
  // Families and lengths are collected in the order they first appear, without duplicates, and so
  // the tables follow the order of the cells. The linear searches suit short lists.
  std::vector<std::string> families;
  std::vector<std::uint32_t> lengths;
  for (const CellSummary& shown : summary.cells) {
    const Cell& cell = *shown.cell;
    if (std::find(families.begin(), families.end(), cell.baseFamily) == families.end()) {
      families.push_back(cell.baseFamily);
    }
    if (std::find(lengths.begin(), lengths.end(), cell.m) == lengths.end()) {
      lengths.push_back(cell.m);
    }
  }
  // Every family is paired with every length, even one it has no absent cells for; `sizes` then
  // stays empty and InTables prints nothing.
  for (const std::string& family : families) {
    for (const std::uint32_t m : lengths) {
      std::vector<std::size_t> sizes;
      for (std::size_t at = 0; at < summary.cells.size(); ++at) {
        const Cell& cell = *summary.cells[at].cell;
        // Cells of one text at different sizes share baseFamily and differ in family, which is why
        // the match is on the former and the heading below is cut from the latter.
        if (cell.baseFamily == family && cell.m == m && cell.set == PatternSet::kAbsent) {
          sizes.push_back(at);
        }
      }
      InTables(summary, sizes, kLabelWidth, [&](const std::vector<std::size_t>& columns) {
        std::string heading = LabelColumn(family + ", m" + std::to_string(m), kLabelWidth);
        for (const std::size_t cell : columns) {
          const std::string& name = summary.cells[cell].cell->family;
          // What follows the @ is the column's heading: text@64K gives 64K. Without an @, find
          // returns npos, npos + 1 is 0, and the whole name is used.
          heading += TableEntry(name.substr(name.find('@') + 1), kNoMark);
        }
        out << '\n';
        PrintLine(out, heading);
        // Unlike the family tables, which follow a group's figureRows, this lists every candidate;
        // one without a figure shows its entry's text.
        for (std::size_t candidate = 0; candidate < summary.candidates->size(); ++candidate) {
          PrintLine(out, FigureRow(summary, candidate, columns));
        }
      });
    }
  }
}

void PrintSweepSummary(std::ostream& out, const SweepSummary& summary) {
  const std::string noise = Percent(kNoiseMarkShare);
  // Zero decimals round the confidence to a whole percent, as the legend quotes it.
  const std::string confidence = Percent(summary.noise.confidence, 0);
  bool shortSpans = false;
  for (const CellSummary& cell : summary.cells) {
    // One short figure in any cell is enough to bring the sentence on its mark into the
    // introduction.
    for (const CellFigure& figure : cell.figures) shortSpans = shortSpans || figure.shortSpans;
  }
  // The std::string around the first literal is needed: adding a char mark to a bare literal would
  // move the pointer instead of appending the character.
  out << '\n'
      << Wrapped(std::string(summary.counted
                                 ? "bmcompare sweep summary, counted: the estimated cost per byte "
                                   "the search must look at"
                                 : "bmcompare sweep summary: median ticks per byte the search "
                                   "must look at") +
                 ", by pattern length m; " + kFastestMark + " marks the fastest search of each m" +
                 (shortSpans ? std::string("; ") + kNoiseMark +
                                   " a figure whose timed spans stayed far shorter than their "
                                   "length, so the counter's reads weigh on it"
                             : std::string()));
  for (const CellGroup& group : summary.groups) PrintFamilyTable(out, summary, group);
  // The threshold is a ratio, and 1 is taken off to get the share by which a routine is slower.
  // Percent's rounding also removes the tiny error this subtraction can leave.
  const std::string slower = Percent(kSlowerThanPeer - 1);
  // A counted ratio is of one count a side: its bounds are the ratio itself, so it is slower
  // or not, never undecided nor noisy.
  const std::string marks =
      summary.counted
          ? std::string(
                "Each against the textbook search of its class: the ratio of their "
                "estimates. ") +
                kSlowerMark + " marks a routine slower than its class's search by more than " +
                slower + " (one count a cell: no noise, so no " + kUndecidedMark + " or " +
                kNoiseMark + ")"
          : std::string(
                "Each against the textbook search of its class: the median over the "
                "rounds of the ratio of their ticks in a round. ") +
                kSlowerMark + " marks a routine slower than its class's search by more than " +
                slower + " beyond the noise (the ratio's " + confidence + " lower bound is), " +
                kUndecidedMark +
                " one whose median ratio is that much slower but whose bound is not: no "
                "verdict; " +
                kNoiseMark + " a ratio the noise could move by more than " + noise;
  // The explanation of the marks stands once, ahead of the class tables of all groups.
  out << '\n' << Wrapped(marks);
  for (const CellGroup& group : summary.groups) PrintClassTable(out, summary, group);
  PrintRankTable(out, summary);
  PrintCrossoverTable(out, summary);
  PrintMatchCosts(out, summary);
  out << '\n';
  if (summary.counted) {
    out << Wrapped(CountedLegend(summary.countedBackend, summary.costModel), "  ");
  }
  // The first line starts at the margin and later ones are indented by two, so each legend entry
  // stands out as a hanging paragraph.
  out << Wrapped(
      std::string(summary.counted
                      ? "A cell's figure is all K patterns' estimate per call over the "
                        "bytes they must look at"
                      : "ticks: time-stamp-counter ticks, a constant-rate clock rather "
                        "than core cycles. A cell's figure is the median over its rounds "
                        "of all K patterns' ticks per call over the bytes they must look "
                        "at") +
          " (the text up to the first occurrence's end, or all of it; all of it for "
          "every occurrence, each search starting again one byte after the last "
          "occurrence, with the bytes of text per occurrence below). n/a: no pattern "
          "of the set at that m, a "
          "pattern too short for the candidate's contract, or a floor outside absent. "
          "FAILED: a wrong result, or a candidate left out by its proof; see the errors "
          "above. -: not run." +
          FloorsSentence(summary),
      "  ");
  const TickLength& tick = summary.tick;
  // A length of zero means the tick was not measured, and no rate can be derived from it; a
  // counted run has no ticks to convert. At 0.5 ns a tick, 1 tick per byte would be 2 * 10^9 bytes
  // per second.
  if (tick.nanoseconds > 0 && !summary.counted) {
    out << Wrapped("  " + TickLengthLine(tick) + "; 1 tick per byte is " +
                       RateText(BytesPerSecond(1, tick.nanoseconds)) +
                       ", and the result file's bytes_per_second is each cell's rate.",
                   "  ");
  }
  const NoiseTally& tally = summary.noise;
  if (tally.noisyRun) {
    // The command is kept whole by Unbroken so that it can be copied from one line.
    out << '\n'
        << Wrapped("The machine was noisy: " + std::to_string(tally.noisy) + " of " +
                   std::to_string(tally.ratios) + " class ratios carry " + kNoiseMark + " or " +
                   kUndecidedMark + ", their bounds " + Percent(tally.medianReach) +
                   " from the median at the median. What helps: pin the run to one core (" +
                   Unbroken("taskset -c N") + "), close other work, more rounds (--rounds=R).");
  }
}

void PrintSweepSummary(std::ostream& out, const ResultStore& store,
                       const std::vector<Candidate>& candidates, const std::vector<Cell>& cells,
                       const TickLength& tick) {
  PrintSweepSummary(out, ComputeSweepSummary(store, candidates, cells, tick));
}

void PrintSizeTables(std::ostream& out, const ResultStore& store,
                     const std::vector<Candidate>& candidates, const std::vector<Cell>& cells,
                     const CacheSizes& caches) {
  // An empty TickLength is enough, because the size tables print no line on the tick's length or
  // on rates.
  PrintSizeTables(out, ComputeSweepSummary(store, candidates, cells, TickLength{}), caches);
}
