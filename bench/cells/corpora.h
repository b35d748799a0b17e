// The corpus families' texts: real corpora fetched from Debian's packages by tools/fetch-corpora
// into a cache folder, each named, sized and hashed in corpora/manifest.tsv, which is built into
// the program. A corpus is used only when its size and SHA-256 are the manifest's: a missing or
// changed file is refused, never measured under the corpus's name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CorpusEntry {
  std::string name;  // the family's name: "prose", "dna", ...
  std::string package;
  std::string version;
  std::uint64_t bytes = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
  std::string what;    // what was extracted, for the result file's context
};

// The manifest's entries from its text (tab-separated lines, '#' comments). Refuses (Refusal) a
// malformed line, saying which.
std::vector<CorpusEntry> ParseCorpusManifest(const std::string& text);

// The entries of corpora/manifest.tsv as it was when the program was built.
const std::vector<CorpusEntry>& BuiltInCorpora();

// The cache folder: `given` when not empty, else $BMBENCH_CORPORA, else
// $XDG_CACHE_HOME/bmbench/corpora, else $HOME/.cache/bmbench/corpora (tools/fetch-corpora's).
std::string CorpusCacheFolder(const std::string& given);

// Reads the corpus from `folder` into `bytes` and checks its size and SHA-256. Refuses
// (Refusal) a missing or changed corpus, naming it, what is wrong and the command that fetches
// it.
void ReadCorpus(const CorpusEntry& entry, const std::string& folder,
                std::vector<std::uint8_t>& bytes);
