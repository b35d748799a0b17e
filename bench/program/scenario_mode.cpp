#include <benchmark/benchmark.h>

#include "bench/candidates/c_library.h"
#include "bench/candidates/loaded_candidates.h"
#include "bench/cells/scenarios.h"
#include "bench/common/escape.h"
#include "bench/program/counted_run.h"
#include "bench/program/modes.h"
#include "bench/proof/proof.h"
#include "bench/record/record_keys.h"
#include "bench/report/scenario_summary.h"
#include "driver/fixture.h"

namespace {

// 30094 as "30,094".
std::string Grouped(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    if (at != 0 && (digits.size() - at) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[at]);
  }
  return grouped;
}

std::string ScenarioUsage() {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + std::string.
  std::string usage =
      "usage: bmcompare [--list] [--summary-only] [--candidate FILE]... [bench flags]\n"
      "       bmcompare --text FILE (--pattern TEXT | --pattern-file FILE)... [...]\n"
      "       bmcompare --sweep [sweep options] [benchmark flags]   (the sweep: below)\n"
      "  Without --text: bmbench's ";
  usage += std::to_string(kScenarioCount);
  usage += " scenarios on its own ";
  usage += Grouped(kCorpusSize);
  usage += "-byte text.\n";
  usage +=
      "  --text FILE          search the whole file, read as bytes\n"
      "  --pattern TEXT       one scenario per pattern; C escapes give any byte:\n"
      "                       \\xHH (two hex digits), \\0 to \\377 (octal),\n"
      "                       \\n \\r \\t \\a \\b \\f \\v, and \\\\ for a backslash (so a\n"
      "                       plain backslash must be doubled)\n"
      "  --pattern-file FILE  one scenario whose pattern is the whole file, as bytes\n"
      "  --every              find every occurrence of each pattern, overlapping ones\n"
      "                       included, each search starting one byte after the last\n"
      "                       occurrence; the count stands above each pattern's ticks\n"
      "  A value is the argument after its option, whatever it begins with: a\n"
      "  pattern that starts with \"--\" is given as --pattern=--text or\n"
      "  --pattern --text. The expected offset of each pattern comes from a plain\n"
      "  reference search.\n"
      "  --summary-only       no Google Benchmark table: a progress line on standard\n"
      "                       error, then only the summary\n"
      "  --list               the candidates (kind, class search, shortest pattern)\n"
      "                       and the sweep's families; JSON with\n"
      "                       --benchmark_format=json\n"
      "  -h, --help           this help\n"
      "  Bad input ends the program with one line on standard error and exit code 2;\n"
      "  a wrong result of any candidate with exit code 1.\n";
  usage += CountsUsage();
  usage += LoadedCandidateUsage();
  usage += ProofUsage();
  usage += CLibraryLeftOut();
  return usage;
}

// What the JSON (and the console's context lines) record about the inputs, so that a run can
// be traced back to the text and the patterns it searched.
void AddInputContext(const ScenarioCells& set) {
  const Cell& first = set.cells.front();
  benchmark::AddCustomContext(
      kContextText, set.textSource.empty() ? "bmbench's fixture text" : CLiteral(set.textSource));
  benchmark::AddCustomContext(kContextTextBytes, std::to_string(first.text->n));
  std::string names;
  for (const Cell& cell : set.cells) {
    names += (names.empty() ? "" : ",") + cell.name;
    benchmark::AddCustomContext(RecordKey(kContextPattern, cell.name),
                                CLiteral(cell.patterns.front().bytes));
    benchmark::AddCustomContext(RecordKey(kContextExpected, cell.name),
                                std::to_string(cell.patterns.front().expected));
    if (cell.set == PatternSet::kEvery) {
      benchmark::AddCustomContext(RecordKey(kContextOccurrences, cell.name),
                                  std::to_string(cell.patterns.front().occurrences.count));
    }
  }
  benchmark::AddCustomContext(kContextScenarios, names);
  // Google Benchmark shuffles the repetitions from a random device of its own.
  benchmark::AddCustomContext(kContextScenarioSeed, "none");
}

class ScenarioRun final : public ModeRun {
 public:
  explicit ScenarioRun(ScenarioCells set) : set_(std::move(set)) { AddInputContext(set_); }
  const std::vector<Cell>& cells() const override { return set_.cells; }
  double WorkOf(const Cell&) const override { return 0; }
  std::vector<std::string> Warnings() const override {
    std::vector<std::string> lines;
    for (const Cell& cell : set_.cells) {
      if (!cell.LongerThanText()) continue;
      lines.push_back("warning: pattern " + cell.name + " (" + std::to_string(cell.m) +
                      " bytes) is longer than the text (" + std::to_string(cell.text->n) +
                      "): its answers are checked, its times not compared");
    }
    return lines;
  }
  void Render(std::ostream& out, const ResultStore& store,
              const std::vector<Candidate>& candidates) const override {
    PrintSummary(out, store, candidates, set_);
  }

 private:
  ScenarioCells set_;
};

// The repetitions of Google Benchmark's own, which the scenario mode passes on as they are:
// checked here, because Google Benchmark runs nothing for 0 and fails to allocate for a negative
// count.
constexpr std::uint32_t kDefaultRepetitions = 30;

std::unique_ptr<ModeRun> MakeScenarioRun(const Options& options) {
  RepetitionsOf(options, kDefaultRepetitions);
  benchmark::AddCustomContext(kContextCommand, CommandLine(options));
  return std::make_unique<ScenarioRun>(
      ScenarioCellsFor(options.haveText, options.textPath, options.patterns, options.every));
}

}  // namespace

const Mode& ScenarioMode() {
  static const std::string repetitions =
      "--benchmark_repetitions=" + std::to_string(kDefaultRepetitions);
  const char* const kRepetitionsFlag = repetitions.c_str();
  // Defaults that make a ratio repeat from one start to the next in about 30 seconds. Many
  // short repetitions in random order spread every benchmark over the whole run, so a
  // disturbance of a few seconds, or a drift of the clock rate, falls on a candidate and its
  // reference alike, and the median of each leaves out the repetitions it spoiled. How they
  // were chosen, and what they give, is in docs/bmcompare.md.
  static const Mode mode{
      "scenarios",
      {kRepetitionsFlag, "--benchmark_min_time=0.0125",
       "--benchmark_enable_random_interleaving=true", "--benchmark_display_aggregates_only=true"},
      &ScenarioUsage,
      false,
      "benchmark(s)",
      &MakeScenarioRun};
  return mode;
}

std::string HelpText() {
  std::string text = ScenarioMode().usage() + "\n" + SweepMode().usage() + "\n";
  for (const Mode* mode : {&ScenarioMode(), &SweepMode()}) {
    text += std::string("Defaults of the ") + (mode == &SweepMode() ? "sweep" : "scenario mode") +
            ", each overridden by the same flag given:\n";
    for (const char* flag : mode->defaultFlags) text += std::string("  ") + flag + '\n';
  }
  text += "  --benchmark_repetitions=R, R the sweep's rounds (--rounds=R gives the same)\n";
  return text + '\n';
}
