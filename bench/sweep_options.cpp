#include "bench/sweep_options.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

// The default sweep: every family, the lengths the field uses, and K, text size and seed that
// fit its budget of three minutes on one core (docs/sweep.md).
constexpr char kAllFamilies[] = "english,rand2,rand4,rand16,rand64,rand256,repetitive";
constexpr char kDefaultLengths[] = "2,4,8,16,32,64,128,256,512,1024";
constexpr std::uint32_t kDefaultPatterns = 8;
constexpr std::uint64_t kDefaultTextSize = std::uint64_t{1} << 20;
constexpr std::uint64_t kDefaultSeed = 20261222;
// --quick: a few families and lengths, few patterns and smaller texts, in well under 30 s.
constexpr char kQuickFamilies[] = "english,rand2,rand256,repetitive";
constexpr char kQuickLengths[] = "2,4,16,256";
// The units --text-sizes takes, in the order TextSizeName tries them.
struct SizeUnit {
  const char* suffix;
  std::uint64_t bytes;
};
constexpr SizeUnit kSizeUnits[] = {
    {"GiB", std::uint64_t{1} << 30}, {"MiB", std::uint64_t{1} << 20}, {"KiB", 1024}};
constexpr std::uint32_t kQuickPatterns = 4;
constexpr std::uint64_t kQuickTextSize = std::uint64_t{1} << 16;

// The whole block, text, longest pattern and spare byte, within the routines' signed 32-bit
// offsets.
constexpr std::uint64_t kLongestBlock = std::numeric_limits<std::int32_t>::max();

SweepOptionsOrError Refuse(std::string message) { return {{}, "bmcompare: " + std::move(message)}; }

// A decimal number without sign that fits `most`.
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

// `--name VALUE` or `--name=VALUE` at argv[at]; moves `at` past what it took. `missing` is set
// when the option stands last without its value.
bool TakeOption(std::string_view name, int argc, char** argv, int& at, std::string& value,
                bool& missing) {
  const std::string_view argument = argv[at];
  if (argument == name) {
    missing = at + 1 >= argc;
    if (!missing) value = argv[at + 1];
    at += missing ? 1 : 2;
    return true;
  }
  if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
      argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
    at += 1;
    return true;
  }
  return false;
}

}  // namespace

SweepOptionsOrError ParseSweepOptions(int argc, char** argv) {
  std::string families;
  std::string lengths;
  std::string patterns;
  std::string textSize;
  std::string textSizes;
  std::string seed;
  std::string textPath;
  std::vector<std::string> candidateFiles;
  std::string corporaFolder;
  std::string corpusManifest;
  bool quick = false;
  bool summaryOnly = false;
  bool list = false;
  struct Named {
    const char* name;
    std::string* value;
  };
  const Named valued[] = {{"--families", &families},
                          {"--lengths", &lengths},
                          {"--patterns", &patterns},
                          {"--text-size", &textSize},
                          {"--text-sizes", &textSizes},
                          {"--seed", &seed},
                          {"--text", &textPath},
                          {"--corpora", &corporaFolder},
                          {"--corpora-manifest", &corpusManifest}};
  for (int at = 1; at < argc;) {
    const std::string_view argument = argv[at];
    if (argument == "--quick" || argument == "--summary-only" || argument == "--list") {
      (argument == "--quick" ? quick : argument == "--list" ? list : summaryOnly) = true;
      ++at;
      continue;
    }
    std::string candidate;
    bool noFile = false;
    if (TakeOption("--candidate", argc, argv, at, candidate, noFile)) {
      if (noFile || candidate.empty()) return Refuse("--candidate needs a library's file name");
      candidateFiles.push_back(candidate);
      continue;
    }
    bool taken = false;
    for (const Named& option : valued) {
      std::string value;
      bool missing = false;
      if (!TakeOption(option.name, argc, argv, at, value, missing)) continue;
      if (missing || value.empty()) return Refuse(std::string(option.name) + " needs a value");
      if (!option.value->empty()) return Refuse(std::string(option.name) + " given twice");
      *option.value = value;
      taken = true;
      break;
    }
    if (!taken) {
      return Refuse("unknown option or bad flag value '" + std::string(argv[at]) +
                    "' for --sweep (see --sweep --help)");
    }
  }

  SweepOptionsOrError result;
  SweepOptions& options = result.options;
  options.quick = quick;
  options.summaryOnly = summaryOnly;
  options.list = list;
  options.textPath = textPath;
  options.candidateFiles = candidateFiles;
  options.corporaFolder = corporaFolder;
  options.corpusManifest = corpusManifest;
  std::string error;
  options.families =
      FamiliesNamed(families.empty() ? (quick ? kQuickFamilies : kAllFamilies) : families, error);
  if (!error.empty()) return Refuse(error);

  const std::string lengthList =
      lengths.empty() ? (quick ? kQuickLengths : kDefaultLengths) : lengths;
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(lengthList.find(',', begin), lengthList.size());
    const std::string_view item = std::string_view(lengthList).substr(begin, end - begin);
    std::uint64_t m = 0;
    if (!ReadNumber(item, kLongestBlock, m)) {
      return Refuse("--lengths: '" + std::string(item) + "' is not a pattern length");
    }
    if (m == 0) return Refuse("--lengths: a pattern length of 0");
    if (std::find(options.lengths.begin(), options.lengths.end(), m) == options.lengths.end()) {
      options.lengths.push_back(static_cast<std::uint32_t>(m));
    }
    if (end == lengthList.size()) break;
    begin = end + 1;
  }
  std::sort(options.lengths.begin(), options.lengths.end());

  std::uint64_t value = 0;
  if (patterns.empty()) {
    options.patterns = quick ? kQuickPatterns : kDefaultPatterns;
  } else if (!ReadNumber(patterns, std::numeric_limits<std::uint32_t>::max(), value)) {
    return Refuse("--patterns: '" + patterns + "' is not a number of patterns");
  } else if (value == 0) {
    return Refuse("--patterns=0: a cell needs at least one pattern");
  } else {
    options.patterns = static_cast<std::uint32_t>(value);
  }

  const std::uint64_t longest = options.lengths.back();
  if (textSize.empty()) {
    options.textSize = quick ? kQuickTextSize : kDefaultTextSize;
  } else if (!ReadNumber(textSize, std::numeric_limits<std::uint64_t>::max(), value)) {
    return Refuse("--text-size: '" + textSize + "' is not a number of bytes");
  } else if (value == 0) {
    return Refuse("--text-size=0: the generated texts need at least one byte");
  } else if (value > kLongestBlock - 1 - longest) {
    return Refuse("--text-size=" + textSize + " with patterns of " + std::to_string(longest) +
                  " bytes exceeds the routines' 32-bit lengths");
  } else {
    options.textSize = value;
  }

  if (!textSizes.empty() && !textSize.empty()) {
    return Refuse("--text-size and --text-sizes together: give the sizes in --text-sizes alone");
  }
  for (std::size_t begin = 0; !textSizes.empty();) {
    const std::size_t end = std::min(textSizes.find(',', begin), textSizes.size());
    const std::string_view item = std::string_view(textSizes).substr(begin, end - begin);
    if (!ReadSize(item, std::numeric_limits<std::uint64_t>::max(), value)) {
      return Refuse("--text-sizes: '" + std::string(item) +
                    "' is not a size (bytes, or a number with KiB, MiB or GiB)");
    }
    if (value == 0) return Refuse("--text-sizes: a text needs at least one byte");
    if (value > kLongestBlock - 1 - longest) {
      return Refuse("--text-sizes: " + std::string(item) + " with patterns of " +
                    std::to_string(longest) + " bytes exceeds the routines' 32-bit lengths");
    }
    if (std::find(options.textSizes.begin(), options.textSizes.end(), value) ==
        options.textSizes.end()) {
      options.textSizes.push_back(value);
    }
    if (end == textSizes.size()) break;
    begin = end + 1;
  }
  std::sort(options.textSizes.begin(), options.textSizes.end());

  if (seed.empty()) {
    options.seed = kDefaultSeed;
  } else if (!ReadNumber(seed, std::numeric_limits<std::uint64_t>::max(), options.seed)) {
    return Refuse("--seed: '" + seed + "' is not a number");
  }
  return result;
}

std::string LengthsFitTexts(const SweepOptions& options,
                            const std::map<std::string, std::uint64_t>& givenSizes) {
  const std::uint32_t longest = options.lengths.back();
  for (const Family& family : options.families) {
    std::uint64_t size = IsGivenText(family) ? givenSizes.at(family.name) : options.textSize;
    // On the size axis every text is made to each size, a given one by repetition.
    if (!options.textSizes.empty()) size = options.textSizes.front();
    if (longest > size) {
      return "bmcompare: --lengths: " + std::to_string(longest) + " is longer than the " +
             family.name + " text (" + std::to_string(size) + " bytes)";
    }
  }
  return {};
}

std::string TextSizeName(std::uint64_t bytes) {
  for (const SizeUnit& unit : kSizeUnits) {
    if (bytes % unit.bytes == 0) return std::to_string(bytes / unit.bytes) + unit.suffix;
  }
  return std::to_string(bytes);
}

std::string SweepUsage() {
  return std::string(
             "usage: bmcompare --sweep [--quick] [--families=LIST] [--lengths=LIST] "
             "[--patterns=K]\n"
             "                 [--text-size=BYTES] [--seed=N] [--text FILE] [--candidate FILE]...\n"
             "                 [benchmark flags]\n"
             "  Every candidate on texts of several families, pattern lengths m and two pattern\n"
             "  sets (found, absent), K patterns each; every answer checked before timing.\n"
             "  --families=LIST  default all: ") +
         FamilyNamesUsage() +
         "\n"
         "  --lengths=LIST   default " +
         kDefaultLengths +
         "\n"
         "  --patterns=K     patterns per length and set, default " +
         std::to_string(kDefaultPatterns) +
         "\n"
         "  --text-size=N    bytes of the generated texts, default " +
         std::to_string(kDefaultTextSize) +
         "\n"
         "  --text-sizes=LIST  every family at each size (bytes, or with KiB, MiB, GiB):\n"
         "                   a given text repeated or cut to it, cells named FAMILY@SIZE\n"
         "  --seed=N         default " +
         std::to_string(kDefaultSeed) +
         ": the same seed, the same bytes and patterns\n"
         "  --text FILE      english is this file's text instead of bmbench's corpus\n"
         "  --corpora=DIR    the fetched corpora's folder (default $BMBENCH_CORPORA, else\n"
         "                   $XDG_CACHE_HOME or ~/.cache, then bmbench/corpora)\n"
         "  --corpora-manifest=FILE  the corpora's sizes and SHA-256 from FILE instead of the\n"
         "                   built-in corpora/manifest.tsv\n"
         "  --summary-only   no Google Benchmark table: a progress line, then the summary\n"
         "  --quick          families " +
         kQuickFamilies + ", lengths " + kQuickLengths + ",\n" + "                   K " +
         std::to_string(kQuickPatterns) + ", texts of " + std::to_string(kQuickTextSize) +
         " bytes, unless given\n"
         "  Bad input ends the program with one line on standard error and exit code 2.\n";
}
