#include "bench/sweep.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/candidate_list.h"
#include "bench/candidates.h"
#include "bench/corpora.h"
#include "bench/escape.h"
#include "bench/families.h"
#include "bench/loaded_candidates.h"
#include "bench/progress.h"
#include "bench/run_benchmarks.h"
#include "bench/sweep_cell.h"
#include "bench/sweep_options.h"
#include "bench/sweep_report.h"
#include "bench/workload.h"
#include "driver/fixture.h"
#include "platform/cache_sizes.h"
#include "search/routines.h"

namespace {

constexpr std::string_view kSweepFlag = "--sweep";

// The sweep's defaults, in front of the user's arguments so that each can be overridden. A cell
// runs one pass over its K patterns per iteration, each pattern timed over a span of its own
// (sweep_cell.h), so the shortest minimum time lets one pass be a run; five repetitions give
// the median.
const char* const kSweepFlags[] = {
    "--benchmark_repetitions=5",
    "--benchmark_min_time=0.0001",
    "--benchmark_display_aggregates_only=true",
};

void PrintSweepHelp() {
  std::cout << SweepUsage() << LoadedCandidateUsage()
            << "Defaults, each of them overridden by the same flag given:\n";
  for (const char* flag : kSweepFlags) std::cout << "  " << flag << '\n';
  std::cout << '\n';
  benchmark::PrintDefaultHelp();
}

int Refuse(const std::string& line) {
  std::cerr << line << '\n';
  return 2;
}

// The english family's text: the file's bytes, or bmbench's corpus. The file is refused when it
// leaves no room for the longest pattern and the spare byte within the routines' 32-bit
// lengths.
std::string ReadEnglish(const SweepOptions& options, std::vector<std::uint8_t>& bytes) {
  if (options.textPath.empty()) {
    bytes.assign(Corpus, Corpus + kCorpusSize);
    return {};
  }
  const std::uint64_t limit =
      std::uint64_t{std::numeric_limits<std::int32_t>::max()} - 1 - options.lengths.back();
  const std::string problem =
      ReadBytes(options.textPath, "text file", limit, "the routines' 32-bit lengths", bytes);
  return problem.empty() ? problem : "bmcompare: " + problem;
}

// The texts given rather than drawn, by family name, with the corpora's manifest entries.
struct GivenTexts {
  std::map<std::string, std::vector<std::uint8_t>> bytes;
  std::map<std::string, CorpusEntry> corpora;

  std::map<std::string, std::uint64_t> Sizes() const {
    std::map<std::string, std::uint64_t> sizes;
    for (const auto& [name, text] : bytes) sizes[name] = text.size();
    return sizes;
  }
};

// Each chosen corpus, read from its folder and checked against the manifest: a missing or
// changed corpus ends the sweep before anything runs.
std::string ReadCorpora(const SweepOptions& options, GivenTexts& given) {
  std::vector<CorpusEntry> manifest = BuiltInCorpora();
  std::string manifestName = "the built-in manifest";
  if (!options.corpusManifest.empty()) {
    std::vector<std::uint8_t> text;
    std::string problem = ReadBytes(options.corpusManifest, "corpus manifest",
                                    std::uint64_t{1} << 20, "a manifest's size", text);
    if (problem.empty()) {
      manifest = ParseCorpusManifest(std::string(text.begin(), text.end()), problem);
    }
    if (!problem.empty()) return "bmcompare: " + problem;
    manifestName = CLiteral(options.corpusManifest);
  }
  const std::string folder = CorpusCacheFolder(options.corporaFolder);
  for (const Family& family : options.families) {
    if (family.kind != FamilyKind::kCorpus) continue;
    const auto entry = std::find_if(manifest.begin(), manifest.end(),
                                    [&](const CorpusEntry& e) { return e.name == family.name; });
    if (entry == manifest.end()) {
      return "bmcompare: corpus '" + family.name + "' is not in " + manifestName;
    }
    std::string problem = ReadCorpus(*entry, folder, given.bytes[family.name]);
    if (!problem.empty()) return problem;
    given.corpora[family.name] = *entry;
  }
  return {};
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
  return joined;
}

// What a result file needs to say what it measured.
void AddSweepContext(const SweepOptions& options, const std::vector<Candidate>& candidates,
                     const GivenTexts& given) {
  std::vector<std::string> families;
  std::vector<std::string> lengths;
  for (const Family& family : options.families) families.push_back(family.name);
  for (const std::uint32_t m : options.lengths) lengths.push_back(std::to_string(m));
  AddCandidateContext("sweep", candidates);
  benchmark::AddCustomContext("sweep.families", Joined(families));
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
    benchmark::AddCustomContext("sweep.family." + family.name, definition);
  }
  benchmark::AddCustomContext("sweep.lengths", Joined(lengths));
  benchmark::AddCustomContext("sweep.patterns", std::to_string(options.patterns));
  benchmark::AddCustomContext("sweep.text_size", std::to_string(options.textSize));
  if (!options.textSizes.empty()) {
    std::vector<std::string> sizes;
    for (const std::uint64_t size : options.textSizes) sizes.push_back(std::to_string(size));
    benchmark::AddCustomContext("sweep.text_sizes", Joined(sizes));
  }
  const CacheSizes caches = ReadCacheSizes();
  benchmark::AddCustomContext("machine.cache.l1d", std::to_string(caches.level1Data));
  benchmark::AddCustomContext("machine.cache.l2", std::to_string(caches.level2));
  benchmark::AddCustomContext("machine.cache.l3", std::to_string(caches.level3));
  benchmark::AddCustomContext("sweep.seed", std::to_string(options.seed));
}

// Every cell of the sweep, family by family, text size by text size, m by m, found then absent.
std::vector<SweepCell> BuildCells(const SweepOptions& options, const GivenTexts& given) {
  static const std::vector<std::uint8_t> kNone;
  std::vector<SweepCell> cells;
  const std::uint32_t longest = options.lengths.back();
  // Without the size axis one pass, at "size 0": the generated texts at --text-size, a given
  // text as it is.
  const std::vector<std::uint64_t> axisSizes =
      options.textSizes.empty() ? std::vector<std::uint64_t>{0} : options.textSizes;
  for (const Family& family : options.families) {
    for (const std::uint64_t axisSize : axisSizes) {
      const std::vector<std::uint8_t>& original =
          IsGivenText(family) ? given.bytes.at(family.name) : kNone;
      const std::vector<std::uint8_t> resized = axisSize != 0 && IsGivenText(family)
                                                    ? RepeatedOrCut(original, axisSize)
                                                    : std::vector<std::uint8_t>{};
      const std::vector<std::uint8_t>& text = resized.empty() ? original : resized;
      const std::uint64_t generatedSize = axisSize != 0 ? axisSize : options.textSize;
      const std::string name =
          axisSize == 0 ? family.name : family.name + "@" + TextSizeName(axisSize);
      std::shared_ptr<SweepText> shared;
      for (const std::uint32_t m : options.lengths) {
        const std::uint64_t size = FamilyTextSize(family, generatedSize, m, text.size());
        // One text for all lengths where its size does not depend on m.
        if (shared == nullptr || shared->n != size) {
          shared = FamilyText(family, size, longest, options.seed, text);
        }
        for (const PatternSet set : {PatternSet::kFound, PatternSet::kAbsent}) {
          cells.push_back(
              {name, m, set, shared,
               FamilyPatterns(family, *shared, m, set, options.patterns, options.seed)});
          cells.back().baseFamily = family.name;
          cells.back().axisSize = axisSize;
        }
      }
    }
  }
  return cells;
}

// A guess of what a cell costs each candidate, in ticks, for the progress line's estimate: a
// search of a text of σ symbols moves about min(m, σ) bytes a window at a few ticks a window,
// the worst cases of the repetitive texts compare about m/2 bytes for every byte, and every
// pattern's span is at least kSweepSpanTicks.
double WorkGuess(const SweepCell& cell) {
  std::array<bool, 256> seen{};
  for (std::uint32_t at = 0; at < cell.text->n; ++at) seen[cell.text->block[at]] = true;
  const auto symbols = static_cast<double>(std::count(seen.begin(), seen.end(), true));
  const auto m = static_cast<double>(cell.m);
  const bool worstCase = IsRepetitive(cell.family) && cell.set == PatternSet::kAbsent;
  const double perByte = worstCase ? m / 2 : 8 / std::min(m, symbols);
  double work = 0;
  for (const SweepPattern& pattern : cell.patterns) {
    work += std::max(static_cast<double>(pattern.bytesSearched) * perByte,
                     static_cast<double>(kSweepSpanTicks));
  }
  return work;
}

}  // namespace

bool WantsSweep(int argc, char** argv) {
  for (int at = 1; at < argc; ++at) {
    if (argv[at] == kSweepFlag) return true;
  }
  return false;
}

int RunSweep(int argc, char** argv) {
  std::vector<char*> arguments{argv[0]};
  for (const char* flag : kSweepFlags) arguments.push_back(const_cast<char*>(flag));
  for (int at = 1; at < argc; ++at) {
    if (argv[at] != kSweepFlag) arguments.push_back(argv[at]);
  }
  int count = static_cast<int>(arguments.size());
  // Google Benchmark writes its own complaint about a flag value it cannot parse and leaves the
  // flag in place, where the sweep's one line about it follows.
  std::ostringstream initializeErrors;
  std::streambuf* const standardError = std::cerr.rdbuf(initializeErrors.rdbuf());
  benchmark::Initialize(&count, arguments.data(), PrintSweepHelp);
  std::cerr.rdbuf(standardError);

  const SweepOptionsOrError parsed = ParseSweepOptions(count, arguments.data());
  if (!parsed.error.empty()) return Refuse(parsed.error);
  std::cerr << initializeErrors.str();
  const SweepOptions& options = parsed.options;
  std::vector<Candidate> candidates = Candidates();
  std::string problem = AddLoadedCandidates(options.candidateFiles, candidates);
  if (!problem.empty()) return Refuse("bmcompare: " + problem);
  if (options.list) {
    const std::unique_ptr<benchmark::BenchmarkReporter> format(
        benchmark::CreateDefaultDisplayReporter());
    PrintCandidateList(std::cout, candidates,
                       dynamic_cast<benchmark::JSONReporter*>(format.get()) != nullptr);
    return 0;
  }
  GivenTexts given;
  problem = ReadEnglish(options, given.bytes["english"]);
  if (problem.empty()) problem = ReadCorpora(options, given);
  if (problem.empty()) problem = LengthsFitTexts(options, given.Sizes());
  if (!problem.empty()) return Refuse(problem);

  AddSweepContext(options, candidates, given);
  AddLoadedContext();
  const std::vector<SweepCell> cells = BuildCells(options, given);
  std::map<std::string, double> work;
  double totalWork = 0;
  for (const SweepCell& cell : cells) {
    const double cellWork = WorkGuess(cell);
    for (const Candidate& candidate : candidates) {
      if (RunsInCell(candidate, cell)) {
        work[SweepBenchmarkName(candidate, cell)] = cellWork;
        totalWork += cellWork;
      }
    }
  }
  // With a filter the count and the estimate would be Google Benchmark's matching, not ours:
  // the line then shows the benchmarks done and the time alone.
  const std::string filter = benchmark::GetBenchmarkFilter();
  const bool everything = filter.empty() || filter == "all" || filter == ".";
  ProgressLine progress(std::cerr, everything ? work.size() : 0, everything ? totalWork : 0);
  for (const SweepCell& cell : cells) {
    for (const Candidate& candidate : candidates) {
      if (!RunsInCell(candidate, cell)) continue;
      const std::string name = SweepBenchmarkName(candidate, cell);
      benchmark::RegisterBenchmark(name.c_str(),
                                   [&candidate, &cell, &progress, name](benchmark::State& state) {
                                     progress.Started(name);
                                     candidate.sweep(state, cell, candidate.name);
                                   });
    }
  }

  std::unique_ptr<benchmark::BenchmarkReporter> display;
  if (!options.summaryOnly) display.reset(benchmark::CreateDefaultDisplayReporter());
  SweepCollector collector(display.get(), progress, std::move(work));
  // Google Benchmark's one line for a filter that matches nothing comes here, to be said as
  // bmcompare's own.
  std::ostringstream runErrors;
  collector.SetErrorStream(&runErrors);
  const std::size_t ran = RunBenchmarksWithStackPlaced(collector);
  benchmark::Shutdown();
  progress.Finish();
  if (ran == 0) {
    const std::string message = runErrors.str();
    return Refuse("bmcompare: " + (message.empty()
                                       ? std::string("--benchmark_filter matches no benchmark")
                                       : message.substr(0, message.find('\n'))));
  }
  std::cerr << runErrors.str();
  // Nothing was measured when Google Benchmark only listed the benchmarks.
  if (collector.results().empty()) return 0;

  // Standard output belongs to JSON or CSV when one of them was asked for.
  const bool toOutput =
      options.summaryOnly || dynamic_cast<benchmark::ConsoleReporter*>(display.get()) != nullptr;
  PrintSweepSummary(toOutput ? std::cout : std::cerr, collector, candidates, cells);
  if (!options.textSizes.empty()) {
    PrintSizeTables(toOutput ? std::cout : std::cerr, collector, candidates, cells,
                    ReadCacheSizes());
  }
  if (collector.failures() != 0) {
    // Without a display the errors have not been shown yet.
    if (display == nullptr) {
      for (const auto& [name, result] : collector.results()) {
        if (result.failed) std::cerr << "bmcompare: " << result.error << '\n';
      }
    }
    std::cerr << "bmcompare: " << collector.failures()
              << " sweep cell(s) returned a wrong result; see the errors above\n";
    return 1;
  }
  return 0;
}
