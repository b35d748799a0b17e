#include "bench/cells/given_texts.h"

#include <algorithm>
#include <memory>

#include "bench/cells/limits.h"
#include "bench/common/escape.h"
#include "bench/common/read_file.h"
#include "bench/common/refusal.h"
#include "driver/fixture.h"

// The corpora's manifest (--corpora-manifest, else the built-in one) and folder, read once.
struct CorporaRead {
  std::vector<CorpusEntry> manifest;
  std::string manifestName;
  std::string folder;
};

namespace {

// The name a --text file gives the family it stands in for: the file's name without its
// folder, each byte outside letters, digits, '.', '_' and '-' made '_' (the name is part of the
// benchmarks' names, which filters match as regular expressions, and of the result file's
// keys); "text-" in front where it would be another chosen family's name.
std::string FileFamilyName(const std::string& path, const std::vector<Family>& families) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  for (char& byte : name) {
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '-';
    if (!plain) byte = '_';
  }
  if (name.empty()) name = "text";
  for (const Family& family : families) {
    if (family.name == name && !ReadsTextFile(family)) return "text-" + name;
  }
  return name;
}

const CorporaRead& CorporaOf(GivenTextReading& reading) {
  if (reading.corpora == nullptr) {
    auto corpora = std::make_shared<CorporaRead>();
    corpora->manifest = BuiltInCorpora();
    corpora->manifestName = "the built-in manifest";
    const GivenTextSources& sources = reading.sources;
    if (!sources.corpusManifest.empty()) {
      std::vector<std::uint8_t> text;
      ReadBytes(sources.corpusManifest, "corpus manifest", std::uint64_t{1} << 20,
                "a manifest's size", text);
      corpora->manifest = ParseCorpusManifest(std::string(text.begin(), text.end()));
      corpora->manifestName = CLiteral(sources.corpusManifest);
    }
    corpora->folder = CorpusCacheFolder(sources.corporaFolder);
    reading.corpora = std::move(corpora);
  }
  return *reading.corpora;
}

}  // namespace

bool ReadsTextFile(const Family& family) { return family.kind == FamilyKind::kEnglish; }

GivenText ReadEnglishText(const Family& family, GivenTextReading& reading) {
  const GivenTextSources& sources = reading.sources;
  GivenText text;
  if (sources.textPath.empty()) {
    text.name = family.name;
    text.bytes.assign(Corpus, Corpus + kCorpusSize);
    text.source = "bmbench's corpus";
  } else {
    // The user's text is labelled with its file's name wherever the family shows: the tables,
    // the benchmarks' names and the result file.
    text.name = FileFamilyName(sources.textPath, sources.chosen);
    ReadBytes(sources.textPath, "text file", LongestTextBeside(sources.longest), kLimitReason,
              text.bytes);
    text.source = "the file " + CLiteral(sources.textPath);
  }
  text.source += ", " + std::to_string(text.bytes.size()) + " bytes";
  return text;
}

GivenText ReadCorpusText(const Family& family, GivenTextReading& reading) {
  const CorporaRead& corpora = CorporaOf(reading);
  const auto entry = std::find_if(corpora.manifest.begin(), corpora.manifest.end(),
                                  [&](const CorpusEntry& e) { return e.name == family.name; });
  if (entry == corpora.manifest.end()) {
    throw Refusal("corpus '" + family.name + "' is not in " + corpora.manifestName);
  }
  GivenText text;
  text.name = family.name;
  ReadCorpus(*entry, corpora.folder, text.bytes);
  text.source = entry->what + " (Debian package " + entry->package + " " + entry->version + ", " +
                std::to_string(entry->bytes) + " bytes, SHA-256 " + entry->sha256 + ")";
  return text;
}

GivenTexts ReadGivenTexts(std::vector<Family>& families, const GivenTextSources& sources) {
  GivenTextReading reading{sources, nullptr};
  GivenTexts given;
  for (Family& family : families) {
    if (!family.given) continue;
    GivenText text = ReadGivenText(family, reading);
    family.name = text.name;
    given.bytes[family.name] = std::move(text.bytes);
    given.sources[family.name] = std::move(text.source);
  }
  // The corpora's sources are checked whether or not a corpus is chosen: a manifest given is
  // a manifest read.
  CorporaOf(reading);
  return given;
}
