#include "bench/workload.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <string_view>
#include <system_error>

#include "driver/fixture.h"

namespace {

// Every length and offset the routines take is a 32-bit value, signed for BMBinS and BMDor, and
// BMFen's offsets run on through the pattern's copy: the whole block, text, pattern and spare
// byte, must stay within INT32_MAX bytes.
constexpr std::uint64_t kLongestBlock = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kSpareBytes = 1;
// The longest text that leaves room for a one-byte pattern and the spare byte.
constexpr std::uint64_t kLongestText = kLongestBlock - 1 - kSpareBytes;

// The answer every candidate is checked against: each window in turn, byte by byte. Slow on
// purpose-made worst cases, but it runs once per pattern and is obviously right.
std::int32_t ReferenceSearch(const std::uint8_t* text, std::uint32_t n,
                             const std::string& pattern) {
  const std::uint32_t m = static_cast<std::uint32_t>(pattern.size());
  if (m > n) return -1;
  for (std::uint32_t window = 0; window <= n - m; ++window) {
    std::uint32_t j = 0;
    while (j < m && text[window + j] == static_cast<std::uint8_t>(pattern[j])) ++j;
    if (j == m) return static_cast<std::int32_t>(window);
  }
  return -1;
}

std::uint64_t BytesSearched(std::uint32_t n, std::uint32_t m, std::int32_t expected) {
  return expected < 0 ? n : static_cast<std::uint64_t>(expected) + m;
}

WorkloadsOrError Failure(std::string message) { return {{}, "bmcompare: " + std::move(message)}; }

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + std::string.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

// Reads the whole file into `bytes`. Returns an error line, or an empty string.
std::string ReadText(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // A regular file's size is checked before anything is read, so a huge file is refused at
  // once instead of after reading two gigabytes.
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kLongestText) {
      return "text file " + Quoted(path) + " is " + std::to_string(size) +
             " bytes; the routines' 32-bit lengths allow at most " + std::to_string(kLongestText);
    }
  }
  // Linux opens a folder and fails only on the read, Windows fails the open with "Permission
  // denied": asked first, a folder gets the same one message on every target.
  if (std::filesystem::is_directory(path, error)) {
    return "text file " + Quoted(path) + " is a directory";
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "cannot open text file " + Quoted(path) + ": " + std::strerror(errno);
  std::string problem;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    if (got > 0 && bytes.size() + got > kLongestText) {
      problem = "text file " + Quoted(path) +
                " is longer than the routines' 32-bit lengths allow (" +
                std::to_string(kLongestText) + " bytes)";
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (got < sizeof chunk) {
      if (std::ferror(file))
        problem = "cannot read text file " + Quoted(path) + ": " + std::strerror(errno);
      break;
    }
  }
  std::fclose(file);
  if (problem.empty() && bytes.empty()) problem = "text file " + Quoted(path) + " is empty";
  return problem;
}

// `--name VALUE` or `--name=VALUE` at argv[at]; advances `at` past what it took.
enum class Match { kNo, kYes, kMissingValue };
Match TakeOption(std::string_view name, int argc, char** argv, int& at, std::string& value) {
  const std::string_view argument = argv[at];
  if (argument == name) {
    if (at + 1 >= argc) return Match::kMissingValue;
    value = argv[at + 1];
    at += 2;
    return Match::kYes;
  }
  if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
      argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
    at += 1;
    return Match::kYes;
  }
  return Match::kNo;
}

}  // namespace

WorkloadSet FixtureWorkloads() {
  WorkloadSet set;
  for (std::int32_t scenario = 1; scenario <= kScenarioCount; ++scenario) {
    const Scenario& row = kScenarios[scenario - 1];
    const Phrase& phrase = kPhrases[scenario - 1];
    Workload workload{
        row.name,
        row.phrase,
        Corpus,
        static_cast<std::uint32_t>(kCorpusSize),
        PatternArea,
        phrase.length,
        row.expected,
        scenario,
        BytesSearched(static_cast<std::uint32_t>(kCorpusSize), phrase.length, row.expected)};
    set.workloads.push_back(std::move(workload));
  }
  return set;
}

WorkloadsOrError WorkloadsFromArguments(int argc, char** argv) {
  std::string textPath;
  bool haveText = false;
  std::vector<std::string> patterns;
  for (int at = 1; at < argc;) {
    std::string value;
    Match match = TakeOption("--text", argc, argv, at, value);
    if (match == Match::kYes) {
      if (haveText) return Failure("--text given twice; bmcompare searches one text at a time");
      if (value.empty()) return Failure("--text needs a file name");
      textPath = value;
      haveText = true;
      continue;
    }
    if (match == Match::kMissingValue) return Failure("--text needs a file name");
    match = TakeOption("--pattern", argc, argv, at, value);
    if (match == Match::kYes) {
      if (value.empty()) return Failure("empty pattern: every --pattern needs at least one byte");
      patterns.push_back(value);
      continue;
    }
    if (match == Match::kMissingValue) return Failure("--pattern needs a text to search for");
    // Google Benchmark leaves its own flags here too when their value does not parse.
    return Failure("unknown option or bad flag value " + Quoted(argv[at]) + " (see --help)");
  }

  if (!haveText && patterns.empty()) return {FixtureWorkloads(), {}};
  if (!haveText) return Failure("--pattern needs --text FILE: the text to search");
  if (patterns.empty()) return Failure("--text needs at least one --pattern TEXT to search for");

  WorkloadsOrError result;
  WorkloadSet& set = result.set;
  set.textSource = textPath;
  std::uint64_t n = 0;  // the text's length; the block holds the pattern slot behind it
  try {
    std::string problem = ReadText(textPath, set.block);
    if (!problem.empty()) return Failure(std::move(problem));
    n = set.block.size();
    std::uint64_t longestPattern = 0;
    for (std::size_t index = 0; index < patterns.size(); ++index) {
      const std::uint64_t m = patterns[index].size();
      if (n + m + kSpareBytes > kLongestBlock) {
        return Failure("pattern " + std::to_string(index + 1) + " of " + std::to_string(m) +
                       " bytes and the text of " + std::to_string(n) +
                       " bytes exceed the routines' 32-bit lengths together");
      }
      longestPattern = std::max(longestPattern, m);
    }
    // Within kLongestBlock, so the sum fits a 32-bit size_t too.
    set.block.resize(static_cast<std::size_t>(n + longestPattern + kSpareBytes));
  } catch (const std::bad_alloc&) {
    return Failure("not enough memory to hold text file " + Quoted(textPath));
  }
  for (std::size_t index = 0; index < patterns.size(); ++index) {
    const std::string& pattern = patterns[index];
    const auto textLength = static_cast<std::uint32_t>(n);
    const auto m = static_cast<std::uint32_t>(pattern.size());
    const std::int32_t expected = ReferenceSearch(set.block.data(), textLength, pattern);
    set.workloads.push_back({"p" + std::to_string(index + 1), pattern, set.block.data(), textLength,
                             set.block.data() + n, m, expected, 0,
                             BytesSearched(textLength, m, expected)});
  }
  return result;
}

void Stage(const Workload& workload) {
  if (workload.fixtureScenario != 0) {
    StagePattern(workload.fixtureScenario);
  } else {
    std::memcpy(workload.patternSlot, workload.pattern.data(), workload.m);
  }
}

const char* WorkloadUsage() {
  return "usage: bmcompare [--text FILE --pattern TEXT [--pattern TEXT ...]] [benchmark flags]\n"
         "  Without --text: bmbench's four scenarios on its own 30,094-byte text.\n"
         "  --text FILE      search the whole file, read as bytes\n"
         "  --pattern TEXT   one scenario per pattern, its bytes as given; the expected offset\n"
         "                   comes from a plain reference search\n"
         "  Bad input ends the program with one line on standard error and exit code 2.\n";
}
