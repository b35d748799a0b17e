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
  std::string seed;
  std::string textPath;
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
    const std::uint64_t size = IsGivenText(family) ? givenSizes.at(family.name) : options.textSize;
    if (longest > size) {
      return "bmcompare: --lengths: " + std::to_string(longest) + " is longer than the " +
             family.name + " text (" + std::to_string(size) + " bytes)";
    }
  }
  return {};
}

std::string SweepUsage() {
  return std::string(
             "usage: bmcompare --sweep [--quick] [--families=LIST] [--lengths=LIST] "
             "[--patterns=K]\n"
             "                 [--text-size=BYTES] [--seed=N] [--text FILE] [benchmark flags]\n"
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
