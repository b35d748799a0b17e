// The texts and patterns of bmcompare's sweep: families of texts that differ where the routines'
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

// What a family is, for a reader of its row (the tests among them); what the sweep does with a
// family comes from the row's own rules, never from its kind or its name.
enum class FamilyKind : std::uint8_t {
  kEnglish,        // bmbench's corpus, or the user's text
  kRandom,         // uniform random bytes over `symbols` symbols
  kRepeatedFirst,  // one byte repeated; absent patterns differ from it in their first byte
  kRepeatedLast,   // one byte repeated; absent patterns differ from it in their last byte
  kPeriodic,       // period "ab"; absent patterns are the period with one middle byte changed
  kCorpus,         // a real corpus fetched by tools/fetch-corpora, checked (corpora.h)
  // uniform random bytes over all 256 values, each pattern planted at a fixed distance: a
  // controlled density of occurrences, for the every-occurrence set alone
  kPlanted,
};

// A row's rules (families.cpp): its definition for the result file, the rule for its text's
// size, its text maker and its absent-pattern rule.
struct FamilyRules;

// One row of the families' table. A new family is one row there (with its rules, when no
// existing ones fit; a given text's rules name its reader, given_texts.h), and the usage, the
// defaults, --quick, the grouping, --list, the reading of its text and the tests follow from
// the table.
struct Family {
  std::string name;  // "english", "rand4", "repetitive-first", ...
  FamilyKind kind;
  std::uint32_t symbols;  // kRandom only
  const char* group;      // "repetitive", "corpora": --families takes it for all its members
  bool given;             // its text is given (english's, a corpus's), not drawn from the seed
  bool worstCase;         // its absent patterns drive a bad-character search to its worst case
  bool inDefault;         // in the default sweep
  bool inQuick;           // in --quick's subset
  const FamilyRules* rules;
};

// The names --families takes, in the order the sweep runs them, each group with its members.
const std::string& FamilyNamesUsage();

// The default sweep's --families list, or --quick's.
std::string FamilyList(bool quick);

// The --families list that names `families`: a group by its name where all its members are in,
// each chosen member by its own where only some are.
std::string FamilyListOf(const std::vector<Family>& families);

// The families of a --families list (comma-separated). Refuses (Refusal) an unknown name.
std::vector<Family> FamiliesNamed(const std::string& list);

// Every family, in the order the sweep runs them.
const std::vector<Family>& EveryFamily();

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

// The pattern sets of the family's cells, in the order the sweep runs them: found, absent and
// every, or every alone for a family that plants its patterns.
std::vector<PatternSet> FamilySets(const Family& family);

// The every-occurrence set: each candidate finds every occurrence, overlapping ones included.
// Its cells search the whole text, and each occurrence costs a call, so the text is cut after
// MostOccurrences(m) occurrences of the set's first pattern: the every cells of dense patterns
// (the repetitive texts, where every position matches; the short patterns of small alphabets)
// then cost about what an absent cell costs. A call compares at least the m bytes of its
// occurrence, and a search that builds a table of m entries in every call may take m² steps
// for it (std::boyer_moore_searcher on a repetitive pattern does), so the count shrinks with
// m² beyond kMostOccurrences, to keep occurrences·m² near kOccurrenceSteps.
// The text is also cut to kMostEveryBytes: the cells whose patterns occur seldom then cost a
// fraction of an absent cell, which the sweep's budget needs, and a figure per byte of text
// needs no more.
inline constexpr std::uint64_t kMostEveryBytes = std::uint64_t{1} << 17;
inline constexpr std::uint32_t kMostOccurrences = 4096;
inline constexpr std::uint64_t kOccurrenceSteps = std::uint64_t{1} << 24;
inline constexpr std::uint32_t kLeastOccurrences = 16;
std::uint32_t MostOccurrences(std::uint32_t m);

// The distance between the planted copies of a pattern (kPlanted), or 0 for a family whose
// patterns are cut from its text. A planted family has patterns of 2 bytes (a single byte
// would occur by chance more often than planted) up to half that distance, so that random
// bytes stand between the copies.
std::uint32_t PlantedEvery(const Family& family);

// One m's every-occurrence cell, text and patterns: the family's text cut as MostOccurrences
// and kMostEveryBytes say into a text of its own, the first pattern the one that decided the cut
// and the others cut at random positions from what is left (for a planted family: K strings of
// random bytes, each planted every PlantedEvery bytes while it is staged, Stage in cell.h), each
// with its first and every occurrence by the reference search. No pattern when the family has none
// of that length.
struct EverySet {
  std::shared_ptr<CellText> text;
  std::vector<CellPattern> patterns;
  std::uint32_t plantEvery = 0;
};
EverySet FamilyEverySet(const Family& family, const CellText& text, std::uint32_t m,
                        std::uint32_t count, std::uint64_t seed);

// The K patterns of one set for one m on the family's text; empty when the set has no pattern
// of that length (an absent pattern of rand2 with m = 2). `found`: substrings cut at random
// positions, expected at their first occurrence. `absent`: for the given texts and the random
// families
// each found pattern with bytes changed (to bytes of the text) until it occurs nowhere; for the
// repetitive families the case's own patterns. Every expected answer comes from a plain
// reference search (reference/reference_search.h). The set is found or absent; FamilyEverySet
// makes the third.
std::vector<CellPattern> FamilyPatterns(const Family& family, const CellText& text, std::uint32_t m,
                                        PatternSet set, std::uint32_t count, std::uint64_t seed);
