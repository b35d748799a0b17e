#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <string_view>

#include "bench/candidates/loaded_candidates.h"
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
#include "bench/record/record_keys.h"
#include "bench/report/cache_sizes.h"
#include "bench/report/summary_file.h"
#include "bench/report/sweep_summary.h"
#include "driver/fixture.h"

namespace {

// The default sweep: every family, the lengths the field uses, and K, text size and seed that
// fit its budget of three minutes on one core (docs/sweep.md).
constexpr char kDefaultLengths[] = "2,4,8,16,32,64,128,256,512,1024";
// Six patterns per length and set: with the every-occurrence set beside found and absent, the
// most that the budget holds.
constexpr std::uint32_t kDefaultPatterns = 6;
// The most patterns per length and set: a cell of that many stays within a few seconds per
// candidate and round at the default text size.
constexpr std::uint64_t kMostPatterns = 10000;
constexpr std::uint64_t kDefaultTextSize = std::uint64_t{1} << 20;
constexpr std::uint64_t kDefaultSeed = 20261222;
// Paired rounds per cell (measure/paired_cell.h): with 9, the 2nd and the 8th round's ratio
// bound the median ratio with a confidence of 96 %, and a tenth more may be measured again.
constexpr std::uint32_t kDefaultRounds = 9;
// --quick: a few families and lengths, few patterns and smaller texts, in well under 30 s.
constexpr char kQuickLengths[] = "2,4,16,256";
// The units --text-sizes takes, in the order TextSizeName tries them.
struct SizeUnit {
  const char* suffix;
  std::uint64_t bytes;
};
constexpr SizeUnit kSizeUnits[] = {
    {"GiB", std::uint64_t{1} << 30}, {"MiB", std::uint64_t{1} << 20}, {"KiB", 1024}};
constexpr std::uint32_t kQuickPatterns = 4;
constexpr std::uint32_t kQuickRounds = 5;
constexpr std::uint64_t kQuickTextSize = std::uint64_t{1} << 16;

struct SweepOptions {
  std::vector<Family> families;
  std::vector<std::uint32_t> lengths;
  std::uint32_t patterns = 0;  // K, per length and set
  std::uint64_t textSize = 0;  // of the generated families
  // --text-sizes: every family at each of these sizes, in increasing order; empty: one size,
  // `textSize` for the generated families and a given text as it is.
  std::vector<std::uint64_t> textSizes;
  std::uint64_t seed = 0;
  std::uint32_t rounds = 0;
  std::string textPath;  // --text: english is this file's text instead of bmbench's corpus
  std::string corporaFolder;
  std::string corpusManifest;
  // Where the summary file goes (report/summary_file.h); empty: nowhere.
  std::string summaryFile;
};

// A size of --text-sizes: a number, optionally followed by KiB, MiB or GiB.
bool ReadSize(std::string_view text, std::uint64_t most, std::uint64_t& value) {
  std::uint64_t unit = 1;
  for (const SizeUnit& candidate : kSizeUnits) {
    const std::string_view suffix = candidate.suffix;
    if (text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
      unit = candidate.bytes;
      text.remove_suffix(suffix.size());
      break;
    }
  }
  if (!ReadNumber(text, most / unit, value)) return false;
  value *= unit;
  return true;
}

// "16KiB", "4MiB", or the bytes where the size is no whole number of KiB: the size's part of a
// cell's family name on the text-size axis ("dna@4MiB").
std::string TextSizeName(std::uint64_t bytes) {
  for (const SizeUnit& unit : kSizeUnits) {
    if (bytes % unit.bytes == 0) return std::to_string(bytes / unit.bytes) + unit.suffix;
  }
  return std::to_string(bytes);
}

// The summary file: --summary-out, else beside the result file (--benchmark_out=RUN.json:
// RUN.summary.json), else none.
std::string SummaryFileOf(const Options& given) {
  if (!given.summaryFile.empty()) return given.summaryFile;
  std::string results = GivenBenchmarkFlag(given, "--benchmark_out");
  if (results.empty()) return {};
  constexpr std::string_view kJson = ".json";
  if (results.size() > kJson.size() && results.ends_with(kJson)) {
    results.resize(results.size() - kJson.size());
  }
  return results + ".summary.json";
}

// The rounds per cell: --rounds, else Google Benchmark's repetitions when given (they are the
// same thing here), else the default. Refuses both given and a count outside
// 1 .. kMostRepetitions.
std::uint32_t RoundsOf(const Options& given) {
  const std::string repetitions = GivenRepetitions(given);
  if (!given.rounds.empty() && !repetitions.empty()) {
    throw Refusal(
        "--rounds and --benchmark_repetitions together: a sweep's repetitions are its "
        "rounds, give one of them");
  }
  const std::string& text = given.rounds.empty() ? repetitions : given.rounds;
  const char* const option = given.rounds.empty() ? "--benchmark_repetitions" : "--rounds";
  if (text.empty()) return given.quick ? kQuickRounds : kDefaultRounds;
  std::uint64_t value = 0;
  if (!ReadNumber(text, kMostRepetitions, value) || value == 0) {
    throw Refusal(std::string(option) + ": '" + text + "' is not a number of rounds from 1 to " +
                  std::to_string(kMostRepetitions));
  }
  return static_cast<std::uint32_t>(value);
}

// The sweep's values of the command line, each with its default. Refuses an unknown family, a
// value that is not a number, a length or K of 0 and a text size of 0 or beyond the routines'
// 32-bit lengths.
SweepOptions SweepOptionsFrom(const Options& given) {
  SweepOptions options;
  const bool quick = given.quick;
  options.textPath = given.textPath;
  options.corporaFolder = given.corporaFolder;
  options.corpusManifest = given.corpusManifest;
  options.summaryFile = SummaryFileOf(given);
  std::string error;
  options.families =
      FamiliesNamed(given.families.empty() ? FamilyList(quick) : given.families, error);
  if (!error.empty()) throw Refusal(error);
  const bool readsText = std::any_of(options.families.begin(), options.families.end(),
                                     [](const Family& f) { return f.kind == FamilyKind::kEnglish; });
  if (given.haveText && !readsText) {
    throw Refusal("--text FILE stands in for the english family, which --families leaves out");
  }

  const std::string lengthList =
      given.lengths.empty() ? (quick ? kQuickLengths : kDefaultLengths) : given.lengths;
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(lengthList.find(',', begin), lengthList.size());
    const std::string_view item = std::string_view(lengthList).substr(begin, end - begin);
    std::uint64_t m = 0;
    if (!ReadNumber(item, kLongestBlock, m)) {
      throw Refusal("--lengths: '" + std::string(item) + "' is not a pattern length");
    }
    if (m == 0) throw Refusal("--lengths: a pattern length of 0");
    if (std::find(options.lengths.begin(), options.lengths.end(), m) == options.lengths.end()) {
      options.lengths.push_back(static_cast<std::uint32_t>(m));
    }
    if (end == lengthList.size()) break;
    begin = end + 1;
  }
  std::sort(options.lengths.begin(), options.lengths.end());

  std::uint64_t value = 0;
  const std::string& patterns = given.patternCount;
  if (patterns.empty()) {
    options.patterns = quick ? kQuickPatterns : kDefaultPatterns;
  } else if (!ReadNumber(patterns, kMostPatterns, value) || value == 0) {
    throw Refusal("--patterns: '" + patterns + "' is not a number of patterns from 1 to " +
                  std::to_string(kMostPatterns));
  } else {
    options.patterns = static_cast<std::uint32_t>(value);
  }

  const std::uint64_t longest = options.lengths.back();
  const std::string& textSize = given.textSize;
  if (textSize.empty()) {
    options.textSize = quick ? kQuickTextSize : kDefaultTextSize;
  } else if (!ReadNumber(textSize, std::numeric_limits<std::uint64_t>::max(), value)) {
    throw Refusal("--text-size: '" + textSize + "' is not a number of bytes");
  } else if (value == 0) {
    throw Refusal("--text-size=0: the generated texts need at least one byte");
  } else if (value > LongestTextBeside(longest)) {
    throw Refusal("--text-size=" + textSize + " with patterns of " + std::to_string(longest) +
                  " bytes exceeds " + kLimitReason);
  } else {
    options.textSize = value;
  }

  const std::string& textSizes = given.textSizes;
  if (!textSizes.empty() && !textSize.empty()) {
    throw Refusal("--text-size and --text-sizes together: give the sizes in --text-sizes alone");
  }
  for (std::size_t begin = 0; !textSizes.empty();) {
    const std::size_t end = std::min(textSizes.find(',', begin), textSizes.size());
    const std::string_view item = std::string_view(textSizes).substr(begin, end - begin);
    if (!ReadSize(item, std::numeric_limits<std::uint64_t>::max(), value)) {
      throw Refusal("--text-sizes: '" + std::string(item) +
                    "' is not a size (bytes, or a number with KiB, MiB or GiB)");
    }
    if (value == 0) throw Refusal("--text-sizes: a text needs at least one byte");
    if (value > LongestTextBeside(longest)) {
      throw Refusal("--text-sizes: " + std::string(item) + " with patterns of " +
                    std::to_string(longest) + " bytes exceeds " + kLimitReason);
    }
    if (std::find(options.textSizes.begin(), options.textSizes.end(), value) ==
        options.textSizes.end()) {
      options.textSizes.push_back(value);
    }
    if (end == textSizes.size()) break;
    begin = end + 1;
  }
  std::sort(options.textSizes.begin(), options.textSizes.end());

  options.rounds = RoundsOf(given);

  if (given.seed.empty()) {
    options.seed = kDefaultSeed;
  } else if (!ReadNumber(given.seed, std::numeric_limits<std::uint64_t>::max(), options.seed)) {
    throw Refusal("--seed: '" + given.seed + "' is not a number");
  }
  return options;
}

// The texts given rather than drawn, by family name, with the corpora's manifest entries.
struct GivenTexts {
  std::map<std::string, std::vector<std::uint8_t>> bytes;
  std::map<std::string, CorpusEntry> corpora;
};

// Refuses a length longer than a chosen family's text.
void CheckLengthsFitTexts(const SweepOptions& options, const GivenTexts& given) {
  const std::uint32_t longest = options.lengths.back();
  for (const Family& family : options.families) {
    std::uint64_t size = family.given ? given.bytes.at(family.name).size() : options.textSize;
    // On the size axis every text is made to each size, a given one by repetition.
    if (!options.textSizes.empty()) size = options.textSizes.front();
    if (longest > size) {
      throw Refusal("--lengths: " + std::to_string(longest) + " is longer than the " + family.name +
                    " text (" + std::to_string(size) + " bytes)");
    }
  }
}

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

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
  return joined;
}

// What a result file needs to say what it measured.
void AddSweepContext(const SweepOptions& options, const GivenTexts& given) {
  std::vector<std::string> families;
  std::vector<std::string> lengths;
  for (const Family& family : options.families) families.push_back(family.name);
  for (const std::uint32_t m : options.lengths) lengths.push_back(std::to_string(m));
  benchmark::AddCustomContext(kContextFamilies, Joined(families));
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
  benchmark::AddCustomContext(kContextGivenFamilies, Joined(givenFamilies));
  benchmark::AddCustomContext(kContextLengths, Joined(lengths));
  benchmark::AddCustomContext(kContextPatterns, std::to_string(options.patterns));
  benchmark::AddCustomContext(kContextTextSize, std::to_string(options.textSize));
  if (!options.textSizes.empty()) {
    std::vector<std::string> sizes;
    for (const std::uint64_t size : options.textSizes) sizes.push_back(std::to_string(size));
    benchmark::AddCustomContext(kContextTextSizes, Joined(sizes));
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

// Every cell of the sweep, family by family, text size by text size, m by m, found, absent,
// then every occurrence.
std::vector<Cell> BuildCells(const SweepOptions& options, const GivenTexts& given) {
  static const std::vector<std::uint8_t> kNone;
  std::vector<Cell> cells;
  const std::uint32_t longest = options.lengths.back();
  // Without the size axis one pass, at "size 0": the generated texts at --text-size, a given
  // text as it is.
  const std::vector<std::uint64_t> axisSizes =
      options.textSizes.empty() ? std::vector<std::uint64_t>{0} : options.textSizes;
  for (const Family& family : options.families) {
    for (const std::uint64_t axisSize : axisSizes) {
      const std::vector<std::uint8_t>& original =
          family.given ? given.bytes.at(family.name) : kNone;
      const std::vector<std::uint8_t> resized = axisSize != 0 && family.given
                                                    ? RepeatedOrCut(original, axisSize)
                                                    : std::vector<std::uint8_t>{};
      const std::vector<std::uint8_t>& text = resized.empty() ? original : resized;
      const std::uint64_t generatedSize = axisSize != 0 ? axisSize : options.textSize;
      const std::string name =
          axisSize == 0 ? family.name : family.name + "@" + TextSizeName(axisSize);
      std::shared_ptr<CellText> shared;
      for (const std::uint32_t m : options.lengths) {
        const std::uint64_t size = FamilyTextSize(family, generatedSize, m, text.size());
        // One text for all lengths where its size does not depend on m.
        if (shared == nullptr || shared->n != size) {
          shared = FamilyText(family, size, longest, options.seed, text);
        }
        for (const PatternSet set : FamilySets(family)) {
          Cell cell;
          cell.family = name;
          cell.baseFamily = family.name;
          cell.axisSize = axisSize;
          cell.m = m;
          cell.set = set;
          if (set == PatternSet::kEvery) {
            EverySet every = FamilyEverySet(family, *shared, m, options.patterns, options.seed);
            cell.text = every.text != nullptr ? std::move(every.text) : shared;
            cell.patterns = std::move(every.patterns);
            cell.plantEvery = every.plantEvery;
          } else {
            cell.text = shared;
            cell.patterns =
                FamilyPatterns(family, *shared, m, set, options.patterns, options.seed);
          }
          NameSweepCell(cell);
          cells.push_back(std::move(cell));
        }
      }
    }
  }
  return cells;
}

// A guess of what a cell costs each candidate, in ticks, for the progress line's estimate: a
// search of a text of σ symbols moves about min(m, σ) bytes a window at a few ticks a window,
// the worst cases of the repetitive texts compare about m/2 bytes for every byte, an occurrence
// costs a call, about kCallGuess ticks and its m bytes compared, and every pattern's span is
// at least kSpanTicks.
double WorkGuess(const Cell& cell, bool worstCaseFamily) {
  std::array<bool, 256> seen{};
  const std::uint8_t* const text = cell.text->Data();
  for (std::uint32_t at = 0; at < cell.text->n; ++at) seen[text[at]] = true;
  const auto symbols = static_cast<double>(std::count(seen.begin(), seen.end(), true));
  const auto m = static_cast<double>(cell.m);
  const bool worstCase = worstCaseFamily && cell.set == PatternSet::kAbsent;
  const double perByte = worstCase ? m / 2 : 8 / std::min(m, symbols);
  constexpr double kCallGuess = 200;
  double work = 0;
  for (const CellPattern& pattern : cell.patterns) {
    const double calls = pattern.occurrences.count * (kCallGuess + m);
    work += std::max(static_cast<double>(pattern.bytesSearched) * perByte + calls,
                     static_cast<double>(kSpanTicks));
  }
  return work;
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
    for (const Cell& cell : cells_) {
      const auto family =
          std::find_if(named.families.begin(), named.families.end(),
                       [&](const Family& chosen) { return chosen.name == cell.baseFamily; });
      work_.push_back(WorkGuess(cell, family->worstCase));
    }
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

// The options as the sweep runs them, every default written out, so that the command in the
// record repeats the run whatever the defaults of another version: --quick is spelt out, and
// the rounds are --rounds alone.
Options Resolved(const Options& given, const SweepOptions& options) {
  Options resolved = given;
  resolved.quick = false;
  std::vector<std::string> names;
  for (const Family& family : options.families) names.push_back(family.name);
  resolved.families = Joined(names);
  std::vector<std::string> lengths;
  for (const std::uint32_t m : options.lengths) lengths.push_back(std::to_string(m));
  resolved.lengths = Joined(lengths);
  resolved.patternCount = std::to_string(options.patterns);
  std::vector<std::string> sizes;
  for (const std::uint64_t size : options.textSizes) sizes.push_back(std::to_string(size));
  resolved.textSizes = Joined(sizes);
  resolved.textSize = sizes.empty() ? std::to_string(options.textSize) : std::string();
  resolved.seed = std::to_string(options.seed);
  resolved.rounds = std::to_string(options.rounds);
  std::erase_if(resolved.rest, [](const char* argument) {
    return std::string_view(argument).starts_with("--benchmark_repetitions=");
  });
  return resolved;
}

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
