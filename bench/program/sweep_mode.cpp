/*
 * Runs the sweep mode, from its help text to its printed summary. The mode's table entry leads to
 * a factory that reads the options, records the repeatable command and constructs a run. The
 * constructor measures the tick length, reads the given texts, checks them against the pattern
 * lengths and builds the cells with their work guesses. The run then hands out those cells and the
 * settings of the paired rounds, and rendering turns the stored results into the summary.
 * Alongside, the benchmark context receives what a reader of the result file needs to interpret
 * the numbers.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

#include "bench/candidates/loaded_candidates.h"
#include "bench/cells/families.h"
#include "bench/common/comma_list.h"
#include "bench/common/escape.h"
#include "bench/common/refusal.h"
#include "bench/measure/paired_cell.h"
#include "bench/measure/paired_rounds.h"
#include "bench/measure/tick_length.h"
#include "bench/measure/timed_loop.h"
#include "bench/program/counted_run.h"
#include "bench/program/modes.h"
#include "bench/program/sweep_cells.h"
#include "bench/program/sweep_options.h"
#include "bench/proof/proof.h"
#include "bench/record/record_keys.h"
#include "bench/report/cache_sizes.h"
#include "bench/report/summary_file.h"
#include "bench/report/sweep_summary.h"
#include "bench/report/table_text.h"

namespace {

// The defaults shown are put together from the same constants and FamilyList calls that
// SweepOptionsFrom falls back on, so a changed default shows up in the help without an edit here.
std::string SweepUsage() {
  return std::string(
             "usage: bmcompare --sweep [--quick] [--families=LIST] [--lengths=LIST]\n"
             "                 [--patterns=K] [--rounds=R] [--text-size=BYTES] [--seed=N]\n"
             "                 [--text FILE] [--candidate FILE]... [benchmark flags]\n"
             "  Every candidate on texts of several families, pattern lengths m and three\n"
             "  pattern sets (found: the first occurrence; absent; every: every occurrence,\n"
             "  overlapping ones included), K patterns each; every answer checked before\n"
             "  timing; a cell's candidates measured together in R rounds.\n") +
         Wrapped("  --families=LIST  default " + FamilyList(false) +
                     "; the families: " + FamilyNamesUsage(),
                 "                   ", Spaces::kAsGiven) +
         "  --lengths=LIST   default " + kDefaultLengths +
         "\n"
         "  --patterns=K     patterns per length and set, default " +
         std::to_string(kDefaultPatterns) +
         "\n"
         "  --rounds=R       rounds per cell, each every candidate once on every\n"
         "                   pattern in a shuffled order, default " +
         std::to_string(kDefaultRounds) +
         "\n"
         "  --text-size=N    bytes of the generated texts, default " +
         std::to_string(kDefaultTextSize) +
         "\n"
         "  --text-sizes=LIST  every family at each size (bytes, or with KiB, MiB, GiB):\n"
         "                   a given text repeated or cut to it, cells named FAMILY@SIZE\n"
         "  --seed=N         default " +
         std::to_string(kDefaultSeed) +
         ": the same seed, the same bytes, patterns and\n"
         "                   rounds' orders\n"
         "  --text FILE      english is this file's text, named after the file\n"
         "  --corpora=DIR    the fetched corpora's folder (default $BMBENCH_CORPORA, else\n"
         "                   $XDG_CACHE_HOME or ~/.cache, then bmbench/corpora)\n"
         "  --corpora-manifest=FILE  the corpora's sizes and SHA-256 from FILE instead\n"
         "                   of the built-in corpora/manifest.tsv\n"
         "  --summary-only   no Google Benchmark table: a progress line, then the summary\n"
         "  --summary-out=FILE  the summary as JSON, for tools/bmplot and tools/bmagree\n"
         "                   (default with --benchmark_out=RUN.json: RUN.summary.json)\n"
         "  --quick          families " +
         FamilyList(true) + ",\n                   lengths " + kQuickLengths + ", K " +
         std::to_string(kQuickPatterns) + ", R " + std::to_string(kQuickRounds) + ", texts of " +
         std::to_string(kQuickTextSize) +
         " bytes,\n"
         "                   each unless given\n"
         "  Bad input ends the program with one line on standard error and exit code 2.\n" +
         CountsUsage() + LoadedCandidateUsage() + ProofUsage();
}

// What a result file needs to say what it measured.
void AddSweepContext(const SweepOptions& options, const GivenTexts& given) {
  std::vector<std::string> families;
  std::vector<std::string> lengths;
  for (const Family& family : options.families) families.push_back(family.name);
  for (const std::uint32_t m : options.lengths) lengths.push_back(std::to_string(m));
  benchmark::AddCustomContext(kContextFamilies, CommaJoined(families));
  for (const Family& family : options.families) {
    // The definition is built with the generated text size; for a given family the source of its
    // text goes in front. The lookup uses the family's name, so the families here must be the list
    // that ReadGivenTexts worked on.
    std::string definition = FamilyDefinition(family, options.textSize);
    if (family.given) definition = given.sources.at(family.name) + ", " + definition;
    benchmark::AddCustomContext(RecordKey(kContextFamily, family.name), definition);
  }
  // The families whose text is given rather than drawn at --text-size, so that a reader says
  // "generated texts" only of the others.
  std::vector<std::string> givenFamilies;
  for (const Family& family : options.families) {
    if (family.given) givenFamilies.push_back(family.name);
  }
  benchmark::AddCustomContext(kContextGivenFamilies, CommaJoined(givenFamilies));
  benchmark::AddCustomContext(kContextLengths, CommaJoined(lengths));
  benchmark::AddCustomContext(kContextPatterns, std::to_string(options.patterns));
  benchmark::AddCustomContext(kContextTextSize, std::to_string(options.textSize));
  // The key is present only with the size axis. SweepOptionsFrom refuses --text-size beside
  // --text-sizes, so the single text size recorded above is then just the default.
  if (!options.textSizes.empty()) {
    std::vector<std::string> sizes;
    for (const std::uint64_t size : options.textSizes) sizes.push_back(std::to_string(size));
    benchmark::AddCustomContext(kContextTextSizes, CommaJoined(sizes));
  }
  const CacheSizes caches = ReadCacheSizes();
  benchmark::AddCustomContext(kContextCacheL1d, std::to_string(caches.level1Data));
  benchmark::AddCustomContext(kContextCacheL2, std::to_string(caches.level2));
  benchmark::AddCustomContext(kContextCacheL3, std::to_string(caches.level3));
  benchmark::AddCustomContext(kContextSeed, std::to_string(options.seed));
  benchmark::AddCustomContext(kContextRounds, std::to_string(options.rounds));
  // What the summary's marks are made of (measure/paired_rounds.h), so that a reader of the file
  // marks each ratio as the summary did.
  benchmark::AddCustomContext(kContextNoiseMarkShare, std::to_string(kNoiseMarkShare));
  benchmark::AddCustomContext(kContextSlowerThanClass, std::to_string(kSlowerThanPeer));
  // The rank depends on the number of rounds, so it is computed for this run, unlike the two
  // constants before it.
  benchmark::AddCustomContext(kContextMedianBoundRank,
                              std::to_string(MedianBoundRank(options.rounds)));
  // The summary file as the tools find it: its name as given, which they read beside the
  // result file when it is not found as it stands.
  if (!options.summaryFile.empty()) {
    benchmark::AddCustomContext(kContextSummaryFile, options.summaryFile);
  }
}

// One sweep, complete once constructed: the cells and their guesses don't change afterwards. That
// matters because cells() and Paired() hand out a reference and a pointer into this object, and
// WorkOf relies on where a cell lies in memory.
class SweepRun final : public ModeRun {
 public:
  // The order of the steps counts: the tick length comes first because the paired rounds and the
  // context take it, and the texts must be read before their lengths can be checked, their sources
  // recorded or cells built from them. A length that doesn't fit its text is refused before the
  // sweep's context is added and before the cells are built.
  explicit SweepRun(const SweepOptions& options)
      : bySize_(!options.textSizes.empty()), summaryFile_(options.summaryFile) {
    tick_ = MeasureTickLength();
    paired_.rounds = options.rounds;
    paired_.seed = options.seed;
    paired_.tickNanoseconds = tick_.nanoseconds;
    paired_.emptySpan = EmptySpan();
    // Four significant digits at most, so a tick of 0.333333 ns is recorded as 0.3333; with sign
    // and exponent this stays far below 32 characters.
    char tick[32];
    std::snprintf(tick, sizeof tick, "%.4g", tick_.nanoseconds);
    benchmark::AddCustomContext(kContextTickNs, tick);
    // The options are const, so ReadGivenTexts gets the families of a copy, beside the list as
    // chosen. The check, the context, the cells and the guesses below all take the copy, since
    // texts, sources and families are matched by name.
    SweepOptions named = options;
    const GivenTexts given =
        ReadGivenTexts(named.families, GivenTextSources{options.textPath, options.corporaFolder,
                                                        options.corpusManifest,
                                                        options.lengths.back(), options.families});
    CheckLengthsFitTexts(named, given);
    AddSweepContext(named, given);
    cells_ = BuildCells(named, given);
    work_ = WorkGuesses(cells_, named.families);
  }
  const std::vector<Cell>& cells() const override { return cells_; }
  // The index comes from the cell's address, so the argument must be an element of cells_ itself,
  // not a copy: the third cell lies 2 past the start and gets work_[2].
  double WorkOf(const Cell& cell) const override {
    return work_[static_cast<std::size_t>(&cell - cells_.data())];
  }
  // Printing comes before the file, so a summary file that can't be written still leaves the
  // tables on the output stream.
  void Render(std::ostream& out, const ResultStore& store,
              const std::vector<Candidate>& candidates) const override {
    const SweepSummary summary = ComputeSweepSummary(store, candidates, cells_, tick_);
    PrintSweepSummary(out, summary);
    if (bySize_) PrintSizeTables(out, summary, ReadCacheSizes());
    if (summaryFile_.empty()) return;
    // Binary mode keeps line ends as written on platforms that would otherwise translate them.
    std::ofstream file(summaryFile_, std::ios::binary);
    WriteSummaryFile(file, summary);
    // Closing flushes the buffer, so the test after it also sees a write that fails only at the
    // end, such as on a full disk. A failed open leaves the stream in a failed state too and ends
    // in the same refusal.
    file.close();
    if (!file) throw Refusal("cannot write the summary file " + CLiteral(summaryFile_));
  }

  // Points into this object, so it is valid only as long as the run lives.
  const PairedRounds* Paired() const override { return &paired_; }

 private:
  bool bySize_;
  std::string summaryFile_;
  TickLength tick_;
  PairedRounds paired_;
  std::vector<Cell> cells_;
  // Parallel to cells_: WorkGuesses pushes one value per cell in the same order, so both must be
  // rebuilt together.
  std::vector<double> work_;
};

// Bad option values are refused here, before the constructor measures or reads anything. The
// recorded command is the resolved one, with the defaults spelt out.
std::unique_ptr<ModeRun> MakeSweepRun(const Options& options) {
  const SweepOptions sweep = SweepOptionsFrom(options);
  benchmark::AddCustomContext(kContextCommand, CommandLine(Resolved(options, sweep)));
  return std::make_unique<SweepRun>(sweep);
}

}  // namespace

// The entry is built at the first call and lives to the program's end, so the reference may be
// kept. It names the usage and factory functions without calling them. The display flag limits the
// console to aggregates, while a result file still receives the single repetitions.
const Mode& SweepMode() {
  // A cell's benchmarks report its candidates' paired rounds (measure/paired_cell.h): one call
  // per repetition (no minimum time), the repetitions the rounds (SweepRepetitionsFlag).
  static const Mode mode{
      "sweep",         {"--benchmark_min_time=0", "--benchmark_display_aggregates_only=true"},
      &SweepUsage,     true,
      "sweep cell(s)", &MakeSweepRun};
  return mode;
}

// Empty when the user gave the repetitions, as that flag is already among the benchmark's
// arguments. Otherwise the count comes from RoundsOf, as it does for the paired rounds: --rounds=7
// gives --benchmark_repetitions=7, and with neither option it is 9, or 5 under --quick.
std::string SweepRepetitionsFlag(const Options& options) {
  if (!GivenRepetitions(options).empty()) return "";
  return "--benchmark_repetitions=" + std::to_string(RoundsOf(options));
}
