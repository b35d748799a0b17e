// The families whose text is given rather than drawn (english's, a corpus's): where each text
// comes from, read by the reader its row names, so that a new given-text family is its row and
// its reader here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/cells/corpora.h"
#include "bench/cells/families.h"

// Where the given texts come from, as the command line names them.
struct GivenTextSources {
  std::string textPath;        // --text: english's text; empty: bmbench's corpus
  std::string corporaFolder;   // --corpora; empty: CorpusCacheFolder's default
  std::string corpusManifest;  // --corpora-manifest; empty: the built-in manifest
  std::uint32_t longest = 0;   // the longest pattern, which a text file must leave room for
  std::vector<Family> chosen;  // the families chosen, whose names a --text file's name avoids
};

// One given family's text as read.
struct GivenText {
  std::string name;  // the family's name wherever it shows (a --text file's, for english)
  std::vector<std::uint8_t> bytes;
  std::string source;  // where the text is from, the start of the family's definition
};

// What a row's reader reads from: the sources, and what they hold once read (the corpora's
// manifest and folder, given_texts.cpp).
struct CorporaRead;
struct GivenTextReading {
  const GivenTextSources& sources;
  std::shared_ptr<const CorporaRead> corpora;
};

// A row's reader of its family's text. Refuses (Refusal) a text that cannot be read or is not
// the one expected.
using GivenTextReader = GivenText (*)(const Family& family, GivenTextReading& reading);

// Whether `family` is the one a --text file stands in for: english, whose reader reads the file.
bool ReadsTextFile(const Family& family);

// The english family's text: the --text file's bytes, named after the file, or bmbench's
// corpus. The file is refused when it leaves no room for the longest pattern and the spare byte
// within the routines' 32-bit lengths.
GivenText ReadEnglishText(const Family& family, GivenTextReading& reading);

// A corpus's text, read from its folder and checked against the manifest: a missing or changed
// corpus ends the sweep before anything runs.
GivenText ReadCorpusText(const Family& family, GivenTextReading& reading);

// The family's text, read by the reader its row names (family.given).
GivenText ReadGivenText(const Family& family, GivenTextReading& reading);

// The texts given rather than drawn, by family name as it shows, each with its source.
struct GivenTexts {
  std::map<std::string, std::vector<std::uint8_t>> bytes;
  std::map<std::string, std::string> sources;
};

// Every given text of `families`, read in their order by each row's reader; each family named
// as its text names it. A --corpora-manifest given is read and checked even where no corpus is
// chosen.
GivenTexts ReadGivenTexts(std::vector<Family>& families, const GivenTextSources& sources);
