// The texts and patterns of bmcompare's sweep: families of texts that differ where the four
// designs differ (alphabet size, natural language, the repetitive texts that drive each class
// of search to its worst case), and per family and pattern length the `found` and `absent`
// pattern sets. Everything is drawn from one seed by a generator written out here, so a seed
// gives the same bytes and patterns on every target and with every standard library, and each
// family's draws depend only on the seed, the family's name and m: leaving a family or a length
// out changes nothing in the others.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/cells/cell.h"

enum class FamilyKind : std::uint8_t {
  kEnglish,        // bmbench's corpus, or the user's text
  kRandom,         // uniform random bytes over `symbols` symbols
  kRepeatedFirst,  // one byte repeated; absent patterns differ from it in their first byte
  kRepeatedLast,   // one byte repeated; absent patterns differ from it in their last byte
  kPeriodic,       // period "ab"; absent patterns are the period with one middle byte changed
  kCorpus,         // a real corpus fetched by tools/fetch-corpora, checked (corpora.h)
};

struct Family {
  std::string name;  // "english", "rand4", "repetitive-first", ...
  FamilyKind kind;
  std::uint32_t symbols;  // kRandom only
};

// The names --families takes, in the order the sweep runs them; "repetitive" stands for its
// three cases, "corpora" for the corpus families (one per entry of corpora/manifest.tsv).
const char* FamilyNamesUsage();

// The families of a --families list (comma-separated). On an unknown name: empty, and `error`
// names it.
std::vector<Family> FamiliesNamed(const std::string& list, std::string& error);

// Every family, in the order the sweep runs them.
std::vector<Family> EveryFamily();

// The group a family belongs to ("repetitive" for the worst cases), or "" for none.
const char* FamilyGroup(const Family& family);

// Whether the family of that name is one of the repetitive worst cases.
bool IsRepetitive(const std::string& familyName);

// What the family's texts and patterns are, for the result file's context.
std::string FamilyDefinition(const Family& family, std::uint64_t textSize);

// The random families' alphabets below 256 symbols: the first `symbols` of these bytes.
inline constexpr char kRandomAlphabet[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/";
static_assert(sizeof kRandomAlphabet - 1 == 64, "rand64 needs 64 symbols");

// The repetitive texts cost a bad-character search about n·m byte compares a call, so their
// length shrinks with m to keep that near this many: min(text size, this / m) bytes, at least
// 4m. Then a worst-case cell costs a few milliseconds a call at every m, and the figure per byte
// still shows the growth with m.
inline constexpr std::uint64_t kRepetitiveCompares = std::uint64_t{1} << 22;

// Whether the family's text is given rather than drawn: english's (bmbench's corpus or the
// user's file) and each corpus family's.
bool IsGivenText(const Family& family);

// A given text made `size` bytes long, for the text-size axis: its first `size` bytes, or as
// many whole copies of it as fit, one after another, and then its first bytes up to the size.
std::vector<std::uint8_t> RepeatedOrCut(const std::vector<std::uint8_t>& text, std::uint64_t size);

// The length of the family's text for patterns of m bytes (`givenSize` for a given text).
std::uint64_t FamilyTextSize(const Family& family, std::uint64_t textSize, std::uint32_t m,
                             std::uint64_t givenSize);

// The family's text of `size` bytes in block layout with room for patterns up to `longest`
// bytes. A given text is copied from `given`; the others are drawn from the seed.
std::shared_ptr<CellText> FamilyText(const Family& family, std::uint64_t size,
                                     std::uint32_t longest, std::uint64_t seed,
                                     const std::vector<std::uint8_t>& given);

// The K patterns of one set for one m on the family's text; empty when the set has no pattern
// of that length (an absent pattern of rand2 with m = 2). `found`: substrings cut at random
// positions, expected at their first occurrence. `absent`: for the given texts and the random
// families
// each found pattern with bytes changed (to bytes of the text) until it occurs nowhere; for the
// repetitive families the case's own patterns. Every expected answer comes from a plain
// reference search (workload.h).
std::vector<CellPattern> FamilyPatterns(const Family& family, const CellText& text, std::uint32_t m,
                                        PatternSet set, std::uint32_t count, std::uint64_t seed);
