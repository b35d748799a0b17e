#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "bench/candidates/loaded_candidates.h"
#include "bench/cells/comma_list.h"
#include "bench/cells/corpora.h"
#include "bench/cells/escape.h"
#include "bench/cells/families.h"
#include "bench/cells/limits.h"
#include "bench/cells/read_file.h"
#include "bench/cells/refusal.h"
#include "bench/measure/paired_cell.h"
#include "bench/proof/proof.h"
#include "bench/measure/paired_rounds.h"
#include "bench/measure/tick_length.h"
#include "bench/measure/timed_loop.h"
#include "bench/program/counted_run.h"
#include "bench/program/modes.h"
#include "bench/program/option_hints.h"
#include "bench/program/sweep_cells.h"
#include "bench/program/sweep_options.h"
#include "bench/record/record_keys.h"
#include "bench/report/cache_sizes.h"
#include "bench/report/summary_file.h"
#include "bench/report/sweep_summary.h"
#include "driver/fixture.h"

namespace {

std::string SweepUsage() {
  return std::string(
             "usage: bmcompare --sweep [--quick] [--families=LIST] [--lengths=LIST]\n"
             "                 [--patterns=K] [--rounds=R] [--text-size=BYTES] [--seed=N]\n"
             "                 [--text FILE] [--candidate FILE]... [benchmark flags]\n"
             "  Every candidate on texts of several families, pattern lengths m and three\n"
             "  pattern sets (found: the first occurrence; absent; every: every occurrence,\n"
             "  overlapping ones included), K patterns each; every answer checked before\n"
             "  timing; a cell's candidates measured together in R rounds.\n") +
         WrappedHelp("  --families=LIST  default " + FamilyList(false) +
                         "; the families: " + FamilyNamesUsage(),
                     "                   ") +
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

// The name a --text file gives the family it stands in for: the file's name without its
// folder, each byte outside letters, digits, '.', '_' and '-' made '_' (the name is part of the
// benchmarks' names, which filters match as regular expressions, and of the result file's
// keys); "text-" in front where it would be another chosen family's name.
std::string FileFamilyName(const std::string& path, const std::vector<Family>& families) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  for (char& byte : name) {
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '-';
    if (!plain) byte = '_';
  }
  if (name.empty()) name = "text";
  for (const Family& family : families) {
    if (family.name == name && family.kind != FamilyKind::kEnglish) return "text-" + name;
  }
  return name;
}

// The english family's text: the file's bytes, or bmbench's corpus. The file is refused when it
// leaves no room for the longest pattern and the spare byte within the routines' 32-bit
// lengths.
std::vector<std::uint8_t> ReadEnglish(const SweepOptions& options) {
  std::vector<std::uint8_t> bytes;
  if (options.textPath.empty()) {
    bytes.assign(Corpus, Corpus + kCorpusSize);
  } else {
    ReadBytes(options.textPath, "text file", LongestTextBeside(options.lengths.back()),
              kLimitReason, bytes);
  }
  return bytes;
}

// Each chosen corpus, read from its folder and checked against the manifest: a missing or
// changed corpus ends the sweep before anything runs.
void ReadCorpora(const SweepOptions& options, GivenTexts& given) {
  std::vector<CorpusEntry> manifest = BuiltInCorpora();
  std::string manifestName = "the built-in manifest";
  if (!options.corpusManifest.empty()) {
    std::vector<std::uint8_t> text;
    ReadBytes(options.corpusManifest, "corpus manifest", std::uint64_t{1} << 20,
              "a manifest's size", text);
    std::string problem;
    manifest = ParseCorpusManifest(std::string(text.begin(), text.end()), problem);
    if (!problem.empty()) throw Refusal(problem);
    manifestName = CLiteral(options.corpusManifest);
  }
  const std::string folder = CorpusCacheFolder(options.corporaFolder);
  for (const Family& family : options.families) {
    if (family.kind != FamilyKind::kCorpus) continue;
    const auto entry = std::find_if(manifest.begin(), manifest.end(),
                                    [&](const CorpusEntry& e) { return e.name == family.name; });
    if (entry == manifest.end()) {
      throw Refusal("corpus '" + family.name + "' is not in " + manifestName);
    }
    ReadCorpus(*entry, folder, given.bytes[family.name]);
    given.corpora[family.name] = *entry;
  }
}

// What a result file needs to say what it measured.
void AddSweepContext(const SweepOptions& options, const GivenTexts& given) {
  std::vector<std::string> families;
  std::vector<std::string> lengths;
  for (const Family& family : options.families) families.push_back(family.name);
  for (const std::uint32_t m : options.lengths) lengths.push_back(std::to_string(m));
  benchmark::AddCustomContext(kContextFamilies, CommaJoined(families));
  for (const Family& family : options.families) {
    std::string definition = FamilyDefinition(family, options.textSize);
    if (family.kind == FamilyKind::kEnglish) {
      definition = (options.textPath.empty() ? "bmbench's corpus"
                                             : "the file " + CLiteral(options.textPath)) +
                   ", " + std::to_string(given.bytes.at(family.name).size()) + " bytes, " +
                   definition;
    } else if (family.kind == FamilyKind::kCorpus) {
      const CorpusEntry& corpus = given.corpora.at(family.name);
      definition = corpus.what + " (Debian package " + corpus.package + " " + corpus.version +
                   ", " + std::to_string(corpus.bytes) + " bytes, SHA-256 " + corpus.sha256 +
                   "), " + definition;
    }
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
  benchmark::AddCustomContext(kContextMedianBoundRank,
                              std::to_string(MedianBoundRank(options.rounds)));
  // The summary file as the tools find it: its name as given, which they read beside the
  // result file when it is not found as it stands.
  if (!options.summaryFile.empty()) {
    benchmark::AddCustomContext(kContextSummaryFile, options.summaryFile);
  }
}

class SweepRun final : public ModeRun {
 public:
  explicit SweepRun(const SweepOptions& options)
      : bySize_(!options.textSizes.empty()), summaryFile_(options.summaryFile) {
    tick_ = MeasureTickLength();
    paired_.rounds = options.rounds;
    paired_.seed = options.seed;
    paired_.tickNanoseconds = tick_.nanoseconds;
    paired_.emptySpan = EmptySpan();
    char tick[32];
    std::snprintf(tick, sizeof tick, "%.4g", tick_.nanoseconds);
    benchmark::AddCustomContext(kContextTickNs, tick);
    GivenTexts given;
    SweepOptions named = options;
    // The user's text is labelled with its file's name wherever the family shows: the tables,
    // the benchmarks' names and the result file.
    const std::vector<std::uint8_t> english = ReadEnglish(options);
    for (Family& family : named.families) {
      if (family.kind != FamilyKind::kEnglish) continue;
      if (!options.textPath.empty()) {
        family.name = FileFamilyName(options.textPath, options.families);
      }
      given.bytes[family.name] = english;
    }
    ReadCorpora(named, given);
    CheckLengthsFitTexts(named, given);
    AddSweepContext(named, given);
    cells_ = BuildCells(named, given);
    work_ = WorkGuesses(cells_, named.families);
  }
  const std::vector<Cell>& cells() const override { return cells_; }
  double WorkOf(const Cell& cell) const override {
    return work_[static_cast<std::size_t>(&cell - cells_.data())];
  }
  void Render(std::ostream& out, const ResultStore& store,
              const std::vector<Candidate>& candidates) const override {
    const SweepSummary summary = ComputeSweepSummary(store, candidates, cells_, tick_);
    PrintSweepSummary(out, summary);
    if (bySize_) PrintSizeTables(out, summary, ReadCacheSizes());
    if (summaryFile_.empty()) return;
    std::ofstream file(summaryFile_, std::ios::binary);
    WriteSummaryFile(file, summary);
    file.close();
    if (!file) throw Refusal("cannot write the summary file " + CLiteral(summaryFile_));
  }

  const PairedRounds* Paired() const override { return &paired_; }

 private:
  bool bySize_;
  std::string summaryFile_;
  TickLength tick_;
  PairedRounds paired_;
  std::vector<Cell> cells_;
  std::vector<double> work_;
};

std::unique_ptr<ModeRun> MakeSweepRun(const Options& options) {
  const SweepOptions sweep = SweepOptionsFrom(options);
  benchmark::AddCustomContext(kContextCommand, CommandLine(Resolved(options, sweep)));
  return std::make_unique<SweepRun>(sweep);
}

}  // namespace

const Mode& SweepMode() {
  // A cell's benchmarks report its candidates' paired rounds (measure/paired_cell.h): one call
  // per repetition (no minimum time), the repetitions the rounds (SweepRepetitionsFlag).
  static const Mode mode{
      "sweep",         {"--benchmark_min_time=0", "--benchmark_display_aggregates_only=true"},
      &SweepUsage,     true,
      "sweep cell(s)", &MakeSweepRun};
  return mode;
}

std::string SweepRepetitionsFlag(const Options& options) {
  if (!GivenRepetitions(options).empty()) return "";
  return "--benchmark_repetitions=" + std::to_string(RoundsOf(options));
}
