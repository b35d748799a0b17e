#include "bench/workload.h"

#include <algorithm>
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
// The longest text, or pattern, that leaves room for a one-byte partner and the spare byte.
constexpr std::uint64_t kLongestText = kLongestBlock - 1 - kSpareBytes;

std::uint64_t BytesSearched(std::uint32_t n, std::uint32_t m, std::int32_t expected) {
  return expected < 0 ? n : static_cast<std::uint64_t>(expected) + m;
}

WorkloadsOrError Failure(const std::string& message) {
  std::string line = "bmcompare: ";
  line += message;
  return {{}, std::move(line)};
}

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + std::string.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

}  // namespace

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

std::string ReadBytes(const std::string& path, const char* what, std::uint64_t limit,
                      const std::string& limitReason, std::vector<std::uint8_t>& bytes) {
  const std::string named = std::string(what) + " " + Quoted(path);
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > limit) {
      return named + " is " + std::to_string(size) + " bytes; " + limitReason + " allow at most " +
             std::to_string(limit);
    }
  }
  // Linux opens a folder and fails only on the read, Windows fails the open with "Permission
  // denied": asked first, a folder gets the same one message on every target.
  if (std::filesystem::is_directory(path, error)) {
    return named + " is a directory";
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "cannot open " + named + ": " + std::strerror(errno);
  std::string problem;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    if (got > 0 && bytes.size() + got > limit) {
      problem =
          named + " is longer than " + limitReason + " allow (" + std::to_string(limit) + " bytes)";
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (got < sizeof chunk) {
      if (std::ferror(file)) problem = "cannot read " + named + ": " + std::strerror(errno);
      break;
    }
  }
  std::fclose(file);
  if (problem.empty() && bytes.empty()) problem = named + " is empty";
  return problem;
}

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

WorkloadsOrError WorkloadsFromCommandLine(const CommandLine& line) {
  if (!line.haveText && line.patterns.empty()) return {FixtureWorkloads(), {}};
  if (!line.haveText) return Failure("--pattern needs --text FILE: the text to search");
  if (line.patterns.empty())
    return Failure("--text needs at least one --pattern TEXT or --pattern-file FILE");

  WorkloadsOrError result;
  WorkloadSet& set = result.set;
  set.textSource = line.textPath;
  std::vector<std::string> patterns;
  std::uint64_t n = 0;  // the text's length; the block holds the pattern slot behind it
  try {
    // The patterns first: the longest of them decides how long the text may be.
    std::uint64_t longestPattern = 0;
    for (const PatternSource& source : line.patterns) {
      if (source.fromFile) {
        std::vector<std::uint8_t> bytes;
        std::string problem = ReadBytes(source.value, "pattern file", kLongestText,
                                        "the routines' 32-bit lengths", bytes);
        if (!problem.empty()) return Failure(problem);
        patterns.emplace_back(bytes.begin(), bytes.end());
      } else {
        patterns.push_back(source.value);
      }
      longestPattern = std::max<std::uint64_t>(longestPattern, patterns.back().size());
    }
    const std::uint64_t longestText = kLongestBlock - kSpareBytes - longestPattern;
    std::string reason = "the routines' 32-bit lengths";
    if (longestPattern > 1) {
      reason += " beside a pattern of ";
      reason += std::to_string(longestPattern);
      reason += " bytes";
    }
    std::string problem = ReadBytes(line.textPath, "text file", longestText, reason, set.block);
    if (!problem.empty()) return Failure(problem);
    n = set.block.size();
    // Within kLongestBlock, so the sum fits a 32-bit size_t too.
    set.block.resize(static_cast<std::size_t>(n + longestPattern + kSpareBytes));
  } catch (const std::bad_alloc&) {
    return Failure("not enough memory to hold text file " + Quoted(line.textPath));
  }
  for (std::size_t index = 0; index < patterns.size(); ++index) {
    const std::string& pattern = patterns[index];
    const auto textLength = static_cast<std::uint32_t>(n);
    const auto m = static_cast<std::uint32_t>(pattern.size());
    const std::int32_t expected = ReferenceSearch(set.block.data(), textLength, pattern);
    std::string name = "p";
    name += std::to_string(index + 1);
    set.workloads.push_back({std::move(name), pattern, set.block.data(), textLength,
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
