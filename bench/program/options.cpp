#include "bench/program/options.h"

#include <algorithm>
#include <cstdlib>

#include "bench/common/escape.h"
#include "bench/common/refusal.h"
#include "bench/program/option_hints.h"

OptionMatch TakeOption(std::string_view name, int argc, char* const* argv, int& at,
                       std::string& value) {
  const std::string_view argument = argv[at];
  if (argument == name) {
    if (at + 1 >= argc) return OptionMatch::kMissingValue;
    value = argv[at + 1];
    at += 2;
    return OptionMatch::kYes;
  }
  if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
      argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
    at += 1;
    return OptionMatch::kYes;
  }
  return OptionMatch::kNo;
}

namespace {

enum class Modes : std::uint8_t { kBoth, kScenarios, kSweep };

bool InMode(Modes modes, bool sweep) {
  return modes == Modes::kBoth || (modes == Modes::kSweep) == sweep;
}

struct Flag {
  const char* name;
  Modes modes;
  bool Options::*field;
};

// Google Benchmark's own flags (its 1.7's --help), for the nearest name of a misspelt one.
constexpr const char* kBenchmarkFlags[] = {"--benchmark_list_tests",
                                           "--benchmark_filter",
                                           "--benchmark_min_time",
                                           "--benchmark_min_warmup_time",
                                           "--benchmark_repetitions",
                                           "--benchmark_enable_random_interleaving",
                                           "--benchmark_report_aggregates_only",
                                           "--benchmark_display_aggregates_only",
                                           "--benchmark_format",
                                           "--benchmark_out",
                                           "--benchmark_out_format",
                                           "--benchmark_color",
                                           "--benchmark_counters_tabular",
                                           "--benchmark_context",
                                           "--benchmark_time_unit",
                                           "--v"};

constexpr Flag kFlags[] = {
    {"--help", Modes::kBoth, &Options::help},
    {"-h", Modes::kBoth, &Options::help},
    {"--summary-only", Modes::kBoth, &Options::summaryOnly},
    {"--list", Modes::kBoth, &Options::list},
    {"--quick", Modes::kSweep, &Options::quick},
    {"--every", Modes::kScenarios, &Options::every},
};

void AddPattern(Options& options, const std::string& value) {
  std::string bytes = CUnescaped(value, "pattern " + std::to_string(options.patterns.size() + 1));
  if (bytes.empty()) throw Refusal("empty pattern: every --pattern needs at least one byte");
  options.patterns.push_back({false, std::move(bytes)});
}

void AddPatternFile(Options& options, const std::string& value) {
  options.patterns.push_back({true, value});
}

void SetText(Options& options, const std::string& value) {
  if (options.haveText) throw Refusal("--text given twice; bmcompare searches one text at a time");
  options.textPath = value;
  options.haveText = true;
}

void AddCandidateFile(Options& options, const std::string& value) {
  options.candidateFiles.push_back(value);
}

template <std::string Options::*Field>
void SetOnce(Options& options, const std::string& value) {
  options.*Field = value;
}

// The words that give back what `take` read, for the command that repeats a run.
using WriteOption = void (*)(const Options& options, std::vector<std::string>& words);

void WriteText(const Options& options, std::vector<std::string>& words) {
  if (options.haveText) words.insert(words.end(), {"--text", options.textPath});
}

// Both kinds of pattern, in the order given: --pattern-file's row writes --pattern's too.
void WritePatterns(const Options& options, std::vector<std::string>& words) {
  for (const PatternSource& pattern : options.patterns) {
    words.insert(words.end(), {pattern.fromFile ? "--pattern-file" : "--pattern",
                               pattern.fromFile ? pattern.value : CEscaped(pattern.value)});
  }
}

void WriteCandidates(const Options& options, std::vector<std::string>& words) {
  for (const std::string& file : options.candidateFiles) {
    words.insert(words.end(), {"--candidate", file});
  }
}

struct Valued {
  const char* name;
  Modes modes;
  const char* needs;  // the refusal of a missing value: "--text needs a file name"
  bool emptyIsMissing;
  // Sweep values given twice are refused here; the others say it themselves. Such a value is
  // written back as --name=VALUE; the others by `write`.
  std::string Options::*once;
  void (*take)(Options& options, const std::string& value);
  WriteOption write = nullptr;
};

constexpr Valued kValued[] = {
    {"--text", Modes::kBoth, "a file name", true, nullptr, &SetText, &WriteText},
    {"--pattern-file", Modes::kScenarios, "a file name", true, nullptr, &AddPatternFile,
     &WritePatterns},
    {"--pattern", Modes::kScenarios, "a text to search for", false, nullptr, &AddPattern},
    {"--candidate", Modes::kBoth, "a library's file name", true, nullptr, &AddCandidateFile,
     &WriteCandidates},
    {"--families", Modes::kSweep, "a value", true, &Options::families,
     &SetOnce<&Options::families>},
    {"--lengths", Modes::kSweep, "a value", true, &Options::lengths, &SetOnce<&Options::lengths>},
    {"--patterns", Modes::kSweep, "a value", true, &Options::patternCount,
     &SetOnce<&Options::patternCount>},
    {"--text-size", Modes::kSweep, "a value", true, &Options::textSize,
     &SetOnce<&Options::textSize>},
    {"--text-sizes", Modes::kSweep, "a value", true, &Options::textSizes,
     &SetOnce<&Options::textSizes>},
    {"--seed", Modes::kSweep, "a value", true, &Options::seed, &SetOnce<&Options::seed>},
    {"--rounds", Modes::kSweep, "a value", true, &Options::rounds, &SetOnce<&Options::rounds>},
    {"--corpora", Modes::kSweep, "a value", true, &Options::corporaFolder,
     &SetOnce<&Options::corporaFolder>},
    {"--corpora-manifest", Modes::kSweep, "a value", true, &Options::corpusManifest,
     &SetOnce<&Options::corpusManifest>},
    {"--proof-seconds", Modes::kBoth, "a number of seconds", true, &Options::proofSeconds,
     &SetOnce<&Options::proofSeconds>},
    {"--call-bound", Modes::kBoth, "a number of seconds", true, &Options::callBound,
     &SetOnce<&Options::callBound>},
    {"--prove-library", Modes::kBoth, "a library's file name", true, &Options::proveLibrary,
     &SetOnce<&Options::proveLibrary>},
    {"--proof-inputs", Modes::kBoth, "a file name", true, &Options::proofInputs,
     &SetOnce<&Options::proofInputs>},
    {"--proof-report", Modes::kBoth, "a file name", true, &Options::proofReport,
     &SetOnce<&Options::proofReport>},
    {"--summary-out", Modes::kSweep, "a file name", true, &Options::summaryFile,
     &SetOnce<&Options::summaryFile>},
};

// An argument that begins with the flag's name and a '=': a value given to a flag that takes none.
bool FlagWithValue(std::string_view argument, std::string_view name) {
  return argument.size() > name.size() && argument.substr(0, name.size()) == name &&
         argument[name.size()] == '=';
}

}  // namespace

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int at = 1; at < argc; ++at) {
    if (argv[at] == kSweepFlag) options.sweep = true;
  }
  if (argc > 0) options.rest.push_back(argv[0]);
  for (int at = 1; at < argc;) {
    const std::string_view argument = argv[at];
    if (argument == kSweepFlag) {
      ++at;
      continue;
    }
    if (argument == kCountsFlag || FlagWithValue(argument, kCountsFlag)) {
      if (!options.counts.empty()) throw Refusal("--counts given twice");
      const std::string_view value =
          argument == kCountsFlag ? "auto" : argument.substr(kCountsFlag.size() + 1);
      for (const char* backend : kCountBackends) {
        if (value == backend) options.counts = backend;
      }
      if (options.counts.empty()) {
        throw Refusal("--counts takes auto, perf or callgrind, not '" + std::string(value) + "'");
      }
      ++at;
      continue;
    }
    bool taken = false;
    for (const Flag& flag : kFlags) {
      if (!InMode(flag.modes, options.sweep)) continue;
      if (argument == flag.name) {
        options.*flag.field = true;
        ++at;
        taken = true;
        break;
      }
      if (FlagWithValue(argument, flag.name)) {
        throw Refusal(std::string(flag.name) + " takes no value");
      }
    }
    for (const Valued& option : kValued) {
      if (taken) break;
      if (!InMode(option.modes, options.sweep)) continue;
      std::string value;
      const OptionMatch match = TakeOption(option.name, argc, argv, at, value);
      if (match == OptionMatch::kNo) continue;
      if (match == OptionMatch::kMissingValue || (option.emptyIsMissing && value.empty())) {
        throw Refusal(std::string(option.name) + " needs " + option.needs);
      }
      if (option.once != nullptr && !(options.*option.once).empty()) {
        throw Refusal(std::string(option.name) + " given twice");
      }
      option.take(options, value);
      taken = true;
    }
    if (taken) continue;
    options.rest.push_back(argv[at]);
    ++at;
  }
  return options;
}

std::vector<std::string> KnownOptionNames(bool sweep) {
  std::vector<std::string> names = {std::string(kSweepFlag), std::string(kCountsFlag)};
  for (const Flag& flag : kFlags) {
    if (InMode(flag.modes, sweep)) names.emplace_back(flag.name);
  }
  for (const Valued& option : kValued) {
    if (InMode(option.modes, sweep)) names.emplace_back(option.name);
  }
  for (const char* flag : kBenchmarkFlags) names.emplace_back(flag);
  return names;
}

namespace {

// A word as a POSIX shell reads it back: as it is when it holds no byte the shell treats
// specially, else in single quotes, each single quote written as '\''.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') ||
           std::string_view("_-./=,:@%+^").find(byte) != std::string_view::npos;
  });
  if (plain) return word;
  std::string quoted = "'";
  for (const char byte : word) {
    if (byte == '\'') {
      quoted += "'\\''";
    } else {
      quoted += byte;
    }
  }
  return quoted + "'";
}

}  // namespace

std::string CommandLine(const Options& options) {
  std::vector<std::string> words;
  words.push_back(options.rest.empty() ? std::string("bmcompare") : options.rest.front());
  if (options.sweep) words.emplace_back(kSweepFlag);
  if (!options.counts.empty()) {
    std::string counts(kCountsFlag);
    counts += '=';
    counts += options.counts;
    words.push_back(std::move(counts));
  }
  for (const Flag& flag : kFlags) {
    // -h is --help's second name.
    if (InMode(flag.modes, options.sweep) && options.*flag.field &&
        std::string_view(flag.name) != "-h") {
      words.emplace_back(flag.name);
    }
  }
  for (const Valued& option : kValued) {
    if (!InMode(option.modes, options.sweep)) continue;
    if (option.write != nullptr) option.write(options, words);
    if (option.once != nullptr && !(options.*option.once).empty()) {
      std::string word = option.name;
      word += '=';
      word += options.*option.once;
      words.push_back(std::move(word));
    }
  }
  for (std::size_t at = 1; at < options.rest.size(); ++at) words.emplace_back(options.rest[at]);
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += ShellWord(word);
  }
  return line;
}

void RefuseLeftOver(const Options& options, const char* leftOver) {
  const std::string_view given = leftOver;
  const std::string_view name = given.substr(0, given.find('='));
  std::string line = "unknown option or bad flag value '" + std::string(given) + "'";
  // A misspelt option's nearest known name; a known name here has a bad value, which the
  // line already says.
  const std::string nearest = name.size() > 1 && name.front() == '-'
                                  ? NearestName(name, KnownOptionNames(options.sweep))
                                  : std::string();
  if (!nearest.empty() && nearest != name) line += "; did you mean " + nearest + "?";
  throw Refusal(line + (options.sweep ? " (see --sweep --help)" : " (see --help)"));
}

bool ReadNumber(std::string_view text, std::uint64_t most, std::uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return false;
    const auto add = static_cast<std::uint64_t>(digit - '0');
    if (value > (most - add) / 10) return false;
    value = value * 10 + add;
  }
  return true;
}

std::string GivenBenchmarkFlag(const Options& given, std::string_view name) {
  std::string value;
  for (std::size_t at = 1; at < given.rest.size(); ++at) {
    const std::string_view argument = given.rest[at];
    if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
        argument[name.size()] == '=') {
      value = argument.substr(name.size() + 1);
    }
  }
  return value;
}

std::string GivenRepetitions(const Options& given) {
  return GivenBenchmarkFlag(given, "--benchmark_repetitions");
}

std::uint32_t RepetitionsOf(const Options& given, std::uint32_t fallback) {
  const std::string text = GivenRepetitions(given);
  if (text.empty()) return fallback;
  std::uint64_t value = 0;
  if (!ReadNumber(text, kMostRepetitions, value) || value == 0) {
    throw Refusal("--benchmark_repetitions: '" + text +
                  "' is not a number of repetitions from 1 to " + std::to_string(kMostRepetitions));
  }
  return static_cast<std::uint32_t>(value);
}

namespace {

// The most seconds either proof setting takes.
constexpr double kMostProofSeconds = 3600;

double SecondsOf(const std::string& text, const char* option, double fallback, bool zeroAllowed) {
  if (text.empty()) return fallback;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !(value >= 0) || value > kMostProofSeconds ||
      (value == 0 && !zeroAllowed)) {
    throw Refusal(std::string(option) + ": '" + text + "' is not a number of seconds from " +
                  (zeroAllowed ? "0" : "above 0") + " to " +
                  std::to_string(static_cast<int>(kMostProofSeconds)));
  }
  return value;
}

}  // namespace

ProofSettings ProofSettingsOf(const Options& given) {
  ProofSettings settings;
  settings.differentialSeconds =
      SecondsOf(given.proofSeconds, "--proof-seconds", kDefaultProofSeconds, true);
  settings.callBound = SecondsOf(given.callBound, "--call-bound", kDefaultCallBound, false);
  return settings;
}
