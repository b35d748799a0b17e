/*
 * Turns the command line's strings into checked sweep values and writes such values back as
 * options that repeat the run. An option left empty takes its default, the smaller one under
 * --quick, and input that can't be used ends in a Refusal naming the option. The pattern lengths
 * are read before the text sizes, because the longest pattern limits how large a text may be.
 * Lengths and sizes come out sorted and without duplicates, which the code that builds the cells
 * relies on.
 */
#include "bench/program/sweep_options.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "bench/cells/given_texts.h"
#include "bench/cells/limits.h"
#include "bench/common/comma_list.h"
#include "bench/common/refusal.h"
#include "bench/report/table_text.h"

namespace {

// The most patterns per length and set: a cell of that many stays within a few seconds per
// candidate and round at the default text size.
constexpr std::uint64_t kMostPatterns = 10000;
// A size of --text-sizes: a number, optionally followed by one of kSizeUnits (KiB, MiB, GiB).
bool ReadSize(std::string_view text, std::uint64_t most, std::uint64_t& value) {
  std::uint64_t unit = 1;
  for (const SizeUnit& candidate : kSizeUnits) {
    const std::string_view suffix = candidate.suffix;
    // The text must be longer than the suffix, so a bare "KiB" keeps its letters and goes to
    // ReadNumber whole.
    if (text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
      unit = candidate.bytes;
      text.remove_suffix(suffix.size());
      break;
    }
  }
  // Dividing the limit by the unit keeps the product below from overflowing: with KiB and the
  // largest 64-bit limit the number may be at most 2^54 - 1, which gives 2^64 - 1024.
  if (!ReadNumber(text, most / unit, value)) return false;
  value *= unit;
  return true;
}

// The summary file: --summary-out, else beside the result file (--benchmark_out=RUN.json:
// RUN.summary.json), else none.
std::string SummaryFileOf(const Options& given) {
  if (!given.summaryFile.empty()) return given.summaryFile;
  std::string results = GivenBenchmarkFlag(given, "--benchmark_out");
  if (results.empty()) return {};
  constexpr std::string_view kJson = ".json";
  // Just the ending is replaced: out/run.json gives out/run.summary.json, while run.txt becomes
  // run.txt.summary.json. A name that is nothing but ".json" is kept whole.
  if (results.size() > kJson.size() && results.ends_with(kJson)) {
    results.resize(results.size() - kJson.size());
  }
  return results + ".summary.json";
}

}  // namespace

// Both SweepOptionsFrom and SweepRepetitionsFlag take the count from here, so the paired rounds
// and the benchmark's repetitions agree.
std::uint32_t RoundsOf(const Options& given) {
  const std::string repetitions = GivenRepetitions(given);
  if (!given.rounds.empty() && !repetitions.empty()) {
    throw Refusal(
        "--rounds and --benchmark_repetitions together: a sweep's repetitions are its "
        "rounds, give one of them");
  }
  // At most one of the two is non-empty after the refusal above. The option's name is chosen by
  // the same test, so the message blames the one the user typed.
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

// --quick changes only the defaults: a value given beside it wins. The lengths have to be complete
// and sorted before the text sizes are checked.
SweepOptions SweepOptionsFrom(const Options& given) {
  SweepOptions options;
  const bool quick = given.quick;
  options.textPath = given.textPath;
  options.corporaFolder = given.corporaFolder;
  options.corpusManifest = given.corpusManifest;
  options.summaryFile = SummaryFileOf(given);
  options.families = FamiliesNamed(given.families.empty() ? FamilyList(quick) : given.families);
  // Without a chosen family that reads the file, --text would have no effect, so it is refused
  // rather than ignored.
  if (given.haveText &&
      std::none_of(options.families.begin(), options.families.end(), &ReadsTextFile)) {
    throw Refusal("--text FILE stands in for the english family, which --families leaves out");
  }

  const std::string lengthList =
      given.lengths.empty() ? (quick ? kQuickLengths : kDefaultLengths) : given.lengths;
  for (const std::string_view item : CommaItems(lengthList)) {
    std::uint64_t m = 0;
    if (!ReadNumber(item, kLongestBlock, m)) {
      throw Refusal("--lengths: '" + std::string(item) + "' is not a pattern length");
    }
    if (m == 0) throw Refusal("--lengths: a pattern length of 0");
    // A repeated length would build the same cells twice, so "8,4,8" becomes 4 and 8.
    if (std::find(options.lengths.begin(), options.lengths.end(), m) == options.lengths.end()) {
      options.lengths.push_back(static_cast<std::uint32_t>(m));
    }
  }
  // The last element must be the longest length: the size limits below use it, and so do
  // CheckLengthsFitTexts and BuildCells.
  std::sort(options.lengths.begin(), options.lengths.end());

  // Shared by the readings of patterns and text sizes below; each uses it only after its own
  // reading has succeeded.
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

  // Text and pattern are limited together, so the largest text allowed depends on this length.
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
  const std::vector<std::string_view> sizeItems =
      textSizes.empty() ? std::vector<std::string_view>{} : CommaItems(textSizes);
  for (const std::string_view item : sizeItems) {
    if (!ReadSize(item, std::numeric_limits<std::uint64_t>::max(), value)) {
      throw Refusal("--text-sizes: '" + std::string(item) +
                    "' is not a size (bytes, or a number with KiB, MiB or GiB)");
    }
    if (value == 0) throw Refusal("--text-sizes: a text needs at least one byte");
    if (value > LongestTextBeside(longest)) {
      throw Refusal("--text-sizes: " + std::string(item) + " with patterns of " +
                    std::to_string(longest) + " bytes exceeds " + kLimitReason);
    }
    // Compared in bytes, after the unit is applied, so "1024,1KiB" is one size.
    if (std::find(options.textSizes.begin(), options.textSizes.end(), value) ==
        options.textSizes.end()) {
      options.textSizes.push_back(value);
    }
  }
  // The smallest size must come first, since CheckLengthsFitTexts compares the longest pattern
  // with the front element alone.
  std::sort(options.textSizes.begin(), options.textSizes.end());

  options.rounds = RoundsOf(given);

  // Any 64-bit number will do as a seed, 0 included, so it is read straight into the field without
  // a further check.
  if (given.seed.empty()) {
    options.seed = kDefaultSeed;
  } else if (!ReadNumber(given.seed, std::numeric_limits<std::uint64_t>::max(), options.seed)) {
    throw Refusal("--seed: '" + given.seed + "' is not a number");
  }
  return options;
}

Options Resolved(const Options& given, const SweepOptions& options) {
  // Starting from a copy keeps what isn't rewritten below, such as the text's path and the other
  // benchmark flags.
  Options resolved = given;
  resolved.quick = false;
  std::vector<std::string> names;
  for (const Family& family : options.families) names.push_back(family.name);
  resolved.families = CommaJoined(names);
  std::vector<std::string> lengths;
  for (const std::uint32_t m : options.lengths) lengths.push_back(std::to_string(m));
  resolved.lengths = CommaJoined(lengths);
  resolved.patternCount = std::to_string(options.patterns);
  std::vector<std::string> sizes;
  for (const std::uint64_t size : options.textSizes) sizes.push_back(std::to_string(size));
  resolved.textSizes = CommaJoined(sizes);
  // Left empty when sizes are listed, because SweepOptionsFrom refuses the two options together
  // and the recorded command could not be run again.
  resolved.textSize = sizes.empty() ? std::to_string(options.textSize) : std::string();
  resolved.seed = std::to_string(options.seed);
  resolved.rounds = std::to_string(options.rounds);
  // The rounds are already written out above, and RoundsOf refuses them beside a repetitions flag,
  // so that flag is dropped from the remaining arguments.
  std::erase_if(resolved.rest, [](const char* argument) {
    return std::string_view(argument).starts_with("--benchmark_repetitions=");
  });
  return resolved;
}

std::string TextSizeName(std::uint64_t bytes) { return SizeText(bytes, "", ""); }
