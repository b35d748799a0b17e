#include "bench/cells/corpora.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "bench/common/read_file.h"
#include "bench/common/refusal.h"
#include "bench/common/sha256.h"
#include "corpora_manifest.h"

namespace {

constexpr std::size_t kColumns = 7;  // name package version architecture bytes sha256 what

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

bool IsDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char digit : text) {
    if ((digit < '0' || digit > '9') && (digit < 'a' || digit > 'f')) return false;
  }
  return true;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::vector<CorpusEntry> ParseCorpusManifest(const std::string& text) {
  std::vector<CorpusEntry> entries;
  std::size_t number = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    const std::string_view line = std::string_view(text).substr(begin, end - begin);
    begin = end + 1;
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> fields = Fields(line);
    std::uint64_t bytes = 0;
    bool numeric = !fields.empty() && fields.size() == kColumns && !fields[4].empty();
    for (const char digit : numeric ? fields[4] : std::string_view()) {
      numeric = numeric && digit >= '0' && digit <= '9' && bytes < (std::uint64_t{1} << 40);
      bytes = bytes * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    if (!numeric || fields[0].empty() || !IsDigest(fields[5])) {
      throw Refusal("corpus manifest line " + std::to_string(number) +
                    " is not: name, package, version, architecture, bytes, SHA-256, what (tabs)");
    }
    entries.push_back({std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
                       bytes, std::string(fields[5]), std::string(fields[6])});
  }
  return entries;
}

const std::vector<CorpusEntry>& BuiltInCorpora() {
  static const std::vector<CorpusEntry> entries = ParseCorpusManifest(kBuiltInCorpusManifest);
  return entries;
}

std::string CorpusCacheFolder(const std::string& given) {
  if (!given.empty()) return given;
  if (const std::string folder = Environment("BMBENCH_CORPORA"); !folder.empty()) return folder;
  if (const std::string base = Environment("XDG_CACHE_HOME"); !base.empty()) {
    return base + "/bmbench/corpora";
  }
  return Environment("HOME") + "/.cache/bmbench/corpora";
}

void ReadCorpus(const CorpusEntry& entry, const std::string& folder,
                std::vector<std::uint8_t>& bytes) {
  const std::string path = folder + "/" + entry.name;
  // Where the default folder is not the fetch's (a Windows build under Wine, which passes no
  // HOME), the other way in is named too.
  const std::string fetch =
      "; fetch it with: tools/fetch-corpora --only " + entry.name +
      (folder == CorpusCacheFolder("") ? "" : " --cache " + Quoted(folder)) +
      " (or name the folder that holds it with --corpora=DIR or BMBENCH_CORPORA)";
  const std::string named = "corpus '" + entry.name + "' (" + entry.package + " " + entry.version +
                            ", " + Quoted(path) + ")";
  bytes.clear();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) throw Refusal(named + " is missing" + fetch);
  // One byte more than recorded is enough to tell a longer file.
  try {
    ReadBytes(path, "corpus", entry.bytes + 1, "its manifest", bytes);
  } catch (const Refusal& problem) {
    bytes.clear();
    throw Refusal(named + " cannot be used: " + problem.what() + fetch);
  }
  if (bytes.size() != entry.bytes) {
    const std::string got = std::to_string(bytes.size());
    bytes.clear();
    throw Refusal(named + " is " + got + " bytes, not the recorded " + std::to_string(entry.bytes) +
                  fetch);
  }
  if (const std::string digest = Sha256Hex(bytes); digest != entry.sha256) {
    bytes.clear();
    throw Refusal(named + " has SHA-256 " + digest + ", not the recorded " + entry.sha256 + fetch);
  }
}
