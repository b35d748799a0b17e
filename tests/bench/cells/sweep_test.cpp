// The sweep's inputs, its timed loop and its progress line: the families' texts and pattern sets
// (families.h), the one check-then-time loop with its counters (timed_loop.h), and the
// estimate of the shared progress line (progress.h). Every expectation about a
// pattern is checked with std::string_view::find, not with the plain search that made it.
#include <gtest/gtest.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/corpora.h"
#include "bench/cells/families.h"
#include "bench/cells/given_texts.h"
#include "bench/common/comma_list.h"
#include "bench/common/refusal.h"
#include "bench/common/sha256.h"
#include "bench/measure/timed_loop.h"
#include "bench/program/sweep_cells.h"
#include "bench/progress/progress.h"

namespace {

constexpr std::uint64_t kSeed = 7;
constexpr std::uint64_t kTextSize = std::uint64_t{1} << 16;
constexpr std::uint32_t kPatterns = 8;
// Short and long, odd and even, and the lengths where absent m-grams are rare or do not exist.
constexpr std::uint32_t kLengths[] = {1, 2, 3, 4, 5, 8, 13, 16, 64, 256};

// Every family of the table; the corpus families are given the English() text below, as the
// sweep gives them their fetched corpora.
const std::vector<Family>& AllFamilies() { return EveryFamily(); }

std::vector<std::uint8_t> English() {
  // Prose with repeats, enough to hold found patterns of every length above.
  std::string text;
  for (int line = 0; text.size() < 20000; ++line) {
    text += "The quick brown fox " + std::to_string(line % 97) +
            " jumps over the lazy dog, and the dog sleeps on. ";
  }
  return {text.begin(), text.end()};
}

std::shared_ptr<CellText> TextOf(const Family& family, std::uint32_t m, std::uint64_t seed,
                                 const std::vector<std::uint8_t>& english,
                                 std::uint64_t size = kTextSize) {
  return FamilyText(family, FamilyTextSize(family, size, m, english.size()), 256, seed, english);
}

std::string_view Text(const CellText& text) {
  return {reinterpret_cast<const char*>(text.block.data()), text.n};
}

// The first-occurrence sets among the family's sets.
std::vector<PatternSet> FoundAndAbsent(const Family& family) {
  std::vector<PatternSet> sets = FamilySets(family);
  std::erase(sets, PatternSet::kEvery);
  return sets;
}

TEST(SweepFamilies, TheSameSeedGivesTheSameBytesAndPatternsAnotherSeedOthers) {
  const std::vector<std::uint8_t> english = English();
  for (const Family& family : AllFamilies()) {
    for (const std::uint32_t m : {4u, 64u}) {
      const auto first = TextOf(family, m, kSeed, english);
      const auto again = TextOf(family, m, kSeed, english);
      const auto other = TextOf(family, m, kSeed + 1, english);
      EXPECT_EQ(first->block, again->block) << family.name << " m " << m;
      if (family.kind == FamilyKind::kRandom) {
        EXPECT_NE(first->block, other->block) << family.name << " m " << m;
      }
      for (const PatternSet set : FoundAndAbsent(family)) {
        const auto patterns = FamilyPatterns(family, *first, m, set, kPatterns, kSeed);
        const auto repeated = FamilyPatterns(family, *again, m, set, kPatterns, kSeed);
        ASSERT_EQ(patterns.size(), repeated.size()) << family.name << " m " << m;
        for (std::size_t k = 0; k < patterns.size(); ++k) {
          EXPECT_EQ(patterns[k].bytes, repeated[k].bytes) << family.name << " m " << m << " " << k;
          EXPECT_EQ(patterns[k].expected, repeated[k].expected);
        }
      }
      const EverySet every = FamilyEverySet(family, *first, m, kPatterns, kSeed);
      const EverySet everyAgain = FamilyEverySet(family, *again, m, kPatterns, kSeed);
      ASSERT_EQ(every.patterns.size(), everyAgain.patterns.size()) << family.name << " m " << m;
      for (std::size_t k = 0; k < every.patterns.size(); ++k) {
        EXPECT_EQ(every.patterns[k].bytes, everyAgain.patterns[k].bytes) << family.name;
        EXPECT_EQ(every.patterns[k].occurrences, everyAgain.patterns[k].occurrences);
      }
      if (family.given || family.kind == FamilyKind::kRandom) {
        const auto patterns =
            FamilyPatterns(family, *first, m, PatternSet::kFound, kPatterns, kSeed);
        const auto others =
            FamilyPatterns(family, *first, m, PatternSet::kFound, kPatterns, kSeed + 1);
        std::size_t same = 0;
        for (std::size_t k = 0; k < patterns.size(); ++k) {
          if (patterns[k].bytes == others[k].bytes) ++same;
        }
        EXPECT_LT(same, patterns.size()) << family.name << " m " << m;
      }
    }
  }
}

// The same seed gives the same bytes and patterns on every target: each family's texts and
// patterns (every set, at lengths that reach each way of making an absent pattern: changed
// until absent, and taken from the list of m-grams where absent ones are rare) as the digest
// that every build must give.
TEST(SweepFamilies, TheSameSeedGivesTheseBytesAndPatternsOnEveryTarget) {
  struct Case {
    const char* family;
    const char* digest;  // the first 16 hex digits of the SHA-256 below
  };
  const Case cases[] = {
      {"english", "b366dcafc797e3e9"},
      {"rand2", "9d47ef5991c8f904"},
      {"rand4", "50a9e94f7a9e3a46"},
      {"rand16", "bf7e635180143495"},
      {"rand64", "fcc4c4154268c534"},
      {"rand256", "fc2ef3dc1d8e0555"},
      {"repetitive-first", "b7e7391d2692c1e1"},
      {"repetitive-last", "f9131e4883a9f0ad"},
      {"repetitive-period2", "fc2a7441befb3975"},
      {"planted64", "a61370a02c3399d5"},
      {"planted1024", "e735c227f054403c"},
  };
  const std::vector<std::uint8_t> english = English();
  for (const Case& row : cases) {
    const Family family = FamiliesNamed(row.family).front();
    std::vector<std::uint8_t> bytes;
    const auto add = [&](std::string_view more) {
      bytes.insert(bytes.end(), more.begin(), more.end());
    };
    for (const std::uint32_t m : {2u, 13u, 64u}) {
      const auto text = TextOf(family, m, kSeed, english);
      add(Text(*text));
      for (const PatternSet set : FoundAndAbsent(family)) {
        for (const CellPattern& pattern : FamilyPatterns(family, *text, m, set, kPatterns, kSeed)) {
          add(pattern.bytes);
        }
      }
      const EverySet every = FamilyEverySet(family, *text, m, kPatterns, kSeed);
      if (every.text != nullptr) add(Text(*every.text));
      for (const CellPattern& pattern : every.patterns) add(pattern.bytes);
    }
    EXPECT_EQ(Sha256Hex(bytes).substr(0, 16), row.digest) << row.family;
  }
}

TEST(SweepFamilies, EachRandomTextUsesExactlyItsSymbols) {
  const std::vector<std::uint8_t> english;
  for (const Family& family : AllFamilies()) {
    if (family.kind != FamilyKind::kRandom) continue;
    // The default size, and a text of twice σ bytes, where uniform draws alone would leave
    // symbols out.
    for (const std::uint64_t size : {std::uint64_t{1} << 20, 2 * std::uint64_t{family.symbols}}) {
      const auto text = TextOf(family, 1, kSeed, english, size);
      ASSERT_EQ(text->n, size);
      const std::set<std::uint8_t> used(text->block.data(), text->block.data() + text->n);
      EXPECT_EQ(used.size(), family.symbols) << family.name << ", " << size << " bytes";
      if (family.symbols < 256) {
        const std::string_view alphabet(kRandomAlphabet, family.symbols);
        for (const std::uint8_t byte : used) {
          EXPECT_NE(alphabet.find(static_cast<char>(byte)), std::string_view::npos)
              << family.name << " uses byte " << int{byte};
        }
      }
    }
  }
}

TEST(SweepFamilies, FoundPatternsAreExpectedAtTheirFirstOccurrenceAbsentOnesOccurNowhere) {
  const std::vector<std::uint8_t> english = English();
  for (const Family& family : AllFamilies()) {
    for (const std::uint32_t m : kLengths) {
      const auto text = TextOf(family, m, kSeed, english);
      const std::string_view haystack = Text(*text);
      for (const PatternSet set : FoundAndAbsent(family)) {
        const auto patterns = FamilyPatterns(family, *text, m, set, kPatterns, kSeed);
        const std::string where =
            family.name + " m " + std::to_string(m) + " " + PatternSetName(set);
        EXPECT_TRUE(patterns.empty() || patterns.size() == kPatterns) << where;
        for (const CellPattern& pattern : patterns) {
          ASSERT_EQ(pattern.bytes.size(), m) << where;
          const std::size_t first = haystack.find(pattern.bytes);
          if (set == PatternSet::kFound) {
            ASSERT_NE(first, std::string_view::npos) << where;
            EXPECT_EQ(pattern.expected, static_cast<std::int32_t>(first)) << where;
            EXPECT_EQ(pattern.bytesSearched, first + m) << where;
          } else {
            EXPECT_EQ(first, std::string_view::npos) << where << ": '" << pattern.bytes << "'";
            EXPECT_EQ(pattern.expected, -1) << where;
            EXPECT_EQ(pattern.bytesSearched, text->n) << where;
          }
        }
        if (set == PatternSet::kFound) {
          EXPECT_EQ(patterns.size(), kPatterns) << where;
        }
      }
    }
  }
}

// In a text just longer than the pattern, the found patterns are cut from every window of the
// text, the last one included, and from nothing past its end.
TEST(SweepFamilies, FoundPatternsAreCutFromEveryWindowOfATextJustLongerThanThem) {
  const std::vector<std::uint8_t> english = English();
  for (const Family& family : AllFamilies()) {
    for (const std::uint32_t m : {1u, 4u, 13u}) {
      const std::uint32_t n = m + 2;
      const auto text = FamilyText(family, n, m, kSeed, english);
      const std::string_view haystack = Text(*text);
      std::set<std::string_view> windows;
      for (std::uint32_t at = 0; at + m <= n; ++at) windows.insert(haystack.substr(at, m));
      const auto patterns = FamilyPatterns(family, *text, m, PatternSet::kFound, 32, kSeed);
      if (patterns.empty()) continue;  // a family of the every-occurrence set alone
      std::set<std::string_view> cut;
      for (const CellPattern& pattern : patterns) cut.insert(pattern.bytes);
      EXPECT_EQ(cut, windows) << family.name << " m " << m;
    }
  }
}

// Every occurrence as std::string_view::find finds them, one byte after the last each time:
// the count, and the offsets' checksum as reference/occurrences.h defines it.
Occurrences FoundByFind(std::string_view text, const std::string& pattern) {
  Occurrences found;
  for (std::size_t at = text.find(pattern); at != std::string_view::npos;
       at = text.find(pattern, at + 1)) {
    found.Add(at);
  }
  return found;
}

// The every-occurrence set's promises: each pattern's occurrences are its real ones, in a text
// cut after MostOccurrences(m) of the first pattern's; the repetitive texts match at every
// position; a planted family's patterns occur once every PlantedEvery bytes, the random bytes
// between adding next to none, and none is longer than half that distance.
TEST(SweepFamilies, EveryOccurrencePatternsOccurAsOftenAsTheirFamilyPromises) {
  const std::vector<std::uint8_t> english = English();
  for (const Family& family : AllFamilies()) {
    for (const std::uint32_t m : kLengths) {
      const auto text = TextOf(family, m, kSeed, english);
      const EverySet every = FamilyEverySet(family, *text, m, kPatterns, kSeed);
      const std::string where = family.name + " m " + std::to_string(m);
      const std::uint32_t planted = PlantedEvery(family);
      if (planted != 0 && (m < 2 || m > planted / 2)) {
        EXPECT_TRUE(every.patterns.empty()) << where;
        continue;
      }
      ASSERT_EQ(every.patterns.size(), kPatterns) << where;
      EXPECT_EQ(every.plantEvery, planted) << where;
      const std::string_view haystack = Text(*every.text);
      // The cut: a prefix of the family's text, no longer than the promised occurrences need.
      EXPECT_LE(every.text->n, std::min<std::uint64_t>(text->n, kMostEveryBytes)) << where;
      if (planted == 0) {
        EXPECT_EQ(haystack, Text(*text).substr(0, every.text->n)) << where;
      }
      for (std::size_t k = 0; k < every.patterns.size(); ++k) {
        const CellPattern& pattern = every.patterns[k];
        if (planted != 0) Plant(*every.text, planted, pattern.bytes);
        const Occurrences found = FoundByFind(Text(*every.text), pattern.bytes);
        EXPECT_EQ(pattern.occurrences, found) << where << " pattern " << k;
        EXPECT_GE(found.count, 1u) << where << " pattern " << k;
        EXPECT_EQ(pattern.bytesSearched, every.text->n) << where;
        if (k == 0 && planted == 0 &&
            every.text->n < std::min<std::uint64_t>(text->n, kMostEveryBytes)) {
          EXPECT_EQ(found.count, MostOccurrences(m)) << where << ": cut after the first's";
        }
        if (family.kind == FamilyKind::kRepeatedFirst || family.kind == FamilyKind::kRepeatedLast) {
          EXPECT_EQ(found.count, every.text->n - m + 1) << where;
        }
        if (planted != 0) {
          const std::uint32_t sites = (every.text->n - m) / planted + 1;
          EXPECT_GE(found.count, sites) << where;
          EXPECT_LE(found.count, sites + sites / 16) << where;
          EXPECT_LE(sites, MostOccurrences(m)) << where;
        }
      }
    }
  }
  for (const std::uint32_t m : {2u, 64u, 256u, 1024u}) {
    EXPECT_LE(std::uint64_t{MostOccurrences(m)} * m * m,
              std::max(kOccurrenceSteps, std::uint64_t{kLeastOccurrences} * m * m))
        << m;
  }
}

TEST(SweepFamilies, AnAbsentSetIsEmptyOnlyWhereNoAbsentPatternExists) {
  const std::vector<std::uint8_t> english = English();
  struct Case {
    const char* family;
    std::uint32_t m;
    bool empty;
    const char* given = nullptr;  // the given text, else English()
  };
  const Case cases[] = {
      {"english", 2, false, "aab"},     // ba and bb occur nowhere; aa, the first window, does
      {"rand2", 2, true},               // all four 2-grams occur in 64 KiB
      {"rand2", 8, true},               // all 256 8-grams occur
      {"rand2", 32, false},             // 2^32 of them cannot
      {"rand4", 4, true},               // all 256 occur
      {"rand256", 2, false},            // 65,536 2-grams, fewer windows
      {"english", 2, false},            // prose leaves most pairs of bytes out
      {"repetitive-period2", 1, true},  // both bytes occur
      {"repetitive-period2", 2, false},
      {"repetitive-first", 1, false},
  };
  for (const Case& row : cases) {
    const Family family = FamiliesNamed(row.family).front();
    const std::string given = row.given != nullptr ? row.given : "";
    const auto text = TextOf(
        family, row.m, kSeed,
        row.given != nullptr ? std::vector<std::uint8_t>(given.begin(), given.end()) : english);
    const auto patterns =
        FamilyPatterns(family, *text, row.m, PatternSet::kAbsent, kPatterns, kSeed);
    EXPECT_EQ(patterns.empty(), row.empty) << row.family << " m " << row.m;
  }
}

TEST(SweepFamilies, RepetitivePatternsBreakTheTextWhereTheirCaseSays) {
  const std::vector<std::uint8_t> english;
  for (const Family& family : AllFamilies()) {
    if (!family.worstCase) continue;
    for (const std::uint32_t m : {2u, 5u, 64u, 1024u}) {
      const auto text = TextOf(family, m, kSeed, english, std::uint64_t{1} << 20);
      // Long patterns search shorter texts, so a worst case stays affordable at every m.
      EXPECT_GE(text->n, 4 * m);
      EXPECT_LE(static_cast<std::uint64_t>(text->n) * m,
                std::max<std::uint64_t>(kRepetitiveCompares, 4ull * m * m));
      // At the short lengths more patterns than the random alphabet has symbols, so the other
      // byte goes round it.
      const std::uint32_t count = m <= 5 ? 2 * (sizeof kRandomAlphabet - 1) : kPatterns;
      for (const CellPattern& pattern :
           FamilyPatterns(family, *text, m, PatternSet::kAbsent, count, kSeed)) {
        const std::string& bytes = pattern.bytes;
        // The positions where the pattern differs from the text at the phase it differs
        // least from ("ab..." or "ba..." for the period, "aa..." for one repeated byte).
        std::vector<std::uint32_t> breaks;
        for (const char even : {'a', 'b'}) {
          const char odd = family.kind == FamilyKind::kPeriodic ? (even == 'a' ? 'b' : 'a') : even;
          std::vector<std::uint32_t> differ;
          for (std::uint32_t i = 0; i < m; ++i) {
            if (bytes[i] != (i % 2 == 0 ? even : odd)) differ.push_back(i);
          }
          if (breaks.empty() || differ.size() < breaks.size()) breaks = differ;
        }
        const std::string where = family.name + " m " + std::to_string(m) + ": '" + bytes + "'";
        switch (family.kind) {
          case FamilyKind::kRepeatedFirst:
            EXPECT_EQ(breaks, std::vector<std::uint32_t>{0}) << where;
            break;
          case FamilyKind::kRepeatedLast:
            EXPECT_EQ(breaks, std::vector<std::uint32_t>{m - 1}) << where;
            break;
          default:
            ASSERT_EQ(breaks.size(), 1u) << where;
            EXPECT_GE(breaks[0], m / 4) << where;
            EXPECT_LE(breaks[0], 3 * m / 4) << where;
        }
        // The byte that breaks a repeated text is a symbol of the random alphabet (printable,
        // as the legend and the record show it), never a NUL past its end.
        if (family.kind != FamilyKind::kPeriodic && breaks.size() == 1) {
          const std::string_view symbols(kRandomAlphabet, sizeof kRandomAlphabet - 1);
          EXPECT_NE(symbols.find(bytes[breaks[0]]), std::string_view::npos)
              << family.name << " m " << m << ": byte " << int{bytes[breaks[0]]};
        }
      }
    }
  }
}

TEST(SweepFamilies, NamesAreTheFamiliesOrAnErrorNamingTheUnknownOne) {
  struct Case {
    const char* list;
    std::vector<std::string> families;  // in run order; empty: refused
  };
  std::vector<std::string> corpora;
  for (const CorpusEntry& corpus : BuiltInCorpora()) corpora.push_back(corpus.name);
  ASSERT_GE(corpora.size(), 5u);
  std::vector<std::string> englishAndCorpora = {"english"};
  englishAndCorpora.insert(englishAndCorpora.end(), corpora.begin(), corpora.end());
  const Case cases[] = {
      {"corpora", corpora},
      {"dna,corpora,english", englishAndCorpora},
      {"dna,prose", {"prose", "dna"}},
      {"corpus", {}},
      {"rand4", {"rand4"}},
      {"rand256,english,rand4", {"english", "rand4", "rand256"}},
      {"repetitive", {"repetitive-first", "repetitive-last", "repetitive-period2"}},
      {"repetitive-last,repetitive", {"repetitive-first", "repetitive-last", "repetitive-period2"}},
      {"rand3", {}},
      {"rand4,", {}},
      {"English", {}},
      {"", {}},
  };
  for (const Case& row : cases) {
    if (row.families.empty()) {
      EXPECT_THROW(FamiliesNamed(row.list), Refusal) << "'" << row.list << "'";
      continue;
    }
    std::vector<std::string> names;
    for (const Family& family : FamiliesNamed(row.list)) names.push_back(family.name);
    EXPECT_EQ(names, row.families) << "'" << row.list << "'";
  }
}

// A chosen set of families listed as --families takes it: a whole group by its name, the chosen
// members of a partly chosen group by theirs, whichever of its members is left out.
TEST(SweepFamilies, AListNamesAWholeGroupByNameAndAPartOfOneByItsMembers) {
  const struct {
    const char* chosen;
    const char* listed;
  } cases[] = {
      {"rand4,repetitive", "rand4,repetitive"},
      {"repetitive-first,repetitive-last", "repetitive-first,repetitive-last"},
      {"repetitive-last,repetitive-period2", "repetitive-last,repetitive-period2"},
      {"english,planted1024", "english,planted1024"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(FamilyListOf(FamiliesNamed(row.chosen)), row.listed) << row.chosen;
  }
}

// A --text file names the english family it stands in for; only another chosen family's name
// makes it "text-" and the name, never english's own.
TEST(SweepFamilies, ATextFileNamesEnglishAfterItselfAvoidingTheOtherFamiliesNames) {
  // A folder of this run's own: the temporary folder is shared by every build's suite.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("bmcompare_text_name_test_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directory(folder);
  const struct {
    const char* file;
    const char* name;
  } cases[] = {{"english", "english"}, {"rand4", "text-rand4"}, {"rand2", "rand2"}};
  for (const auto& row : cases) {
    const std::filesystem::path path = folder / row.file;
    std::ofstream(path, std::ios::binary) << "a text of some bytes";
    std::vector<Family> families = FamiliesNamed("english,rand4");
    GivenTextSources sources{path.string(), "", "", 8, families};
    const GivenTexts texts = ReadGivenTexts(families, sources);
    EXPECT_EQ(families.front().name, row.name) << row.file;
    EXPECT_EQ(texts.bytes.count(row.name), 1u) << row.file;
  }
  std::filesystem::remove_all(folder);
}

// The help's default lists are what the sweep runs without --families: the lists docs/sweep.md
// gives; read back, the families marked for them, and a group all of whose members are in is
// named as the group.
TEST(SweepFamilies, TheDefaultListsReadBackAsTheMarkedFamiliesWithWholeGroupsByName) {
  for (const bool quick : {false, true}) {
    const std::string list = FamilyList(quick);
    SCOPED_TRACE((quick ? "--quick: " : "default: ") + list);
    EXPECT_EQ(list, quick ? "english,rand2,rand256,repetitive,planted"
                          : "english,rand2,rand4,rand16,rand64,rand256,repetitive,planted");
    std::vector<std::string> marked;
    std::set<std::string> groupsWithAMemberIn;
    std::set<std::string> groupsMissingAMember;
    for (const Family& family : EveryFamily()) {
      const bool in = quick ? family.inQuick : family.inDefault;
      if (in) marked.push_back(family.name);
      if (*family.group != '\0')
        (in ? groupsWithAMemberIn : groupsMissingAMember).insert(family.group);
    }
    std::vector<std::string> read;
    for (const Family& family : FamiliesNamed(list)) read.push_back(family.name);
    EXPECT_EQ(read, marked);
    std::set<std::string> items;
    for (const std::string_view item : CommaItems(list)) items.emplace(item);
    for (const Family& family : EveryFamily()) {
      const bool wholeGroup = groupsWithAMemberIn.count(family.group) > 0 &&
                              groupsMissingAMember.count(family.group) == 0;
      if (wholeGroup) {
        EXPECT_EQ(items.count(family.group), 1u);
        EXPECT_EQ(items.count(family.name), 0u);
      }
    }
  }
}

TEST(SweepFamilies, AGivenTextIsCutOrRepeatedWholeToATextSize) {
  const std::vector<std::uint8_t> text = {'a', 'b', 'c'};
  struct Case {
    std::uint64_t size;
    std::string made;
  };
  const Case cases[] = {{1, "a"}, {3, "abc"}, {7, "abcabca"}, {9, "abcabcabc"}};
  for (const Case& row : cases) {
    const std::vector<std::uint8_t> made = RepeatedOrCut(text, row.size);
    EXPECT_EQ(std::string(made.begin(), made.end()), row.made) << row.size;
  }
}

TEST(Corpora, TheManifestIsReadLineByLineAndAMalformedLineRefused) {
  const std::string digest(64, 'a');
  const auto entries =
      ParseCorpusManifest("# comment\n\ndna\tpkg\t1:2-3\tall\t42\t" + digest + "\tthe bases\n");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "dna");
  EXPECT_EQ(entries[0].package, "pkg");
  EXPECT_EQ(entries[0].version, "1:2-3");
  EXPECT_EQ(entries[0].bytes, 42u);
  EXPECT_EQ(entries[0].sha256, digest);
  EXPECT_EQ(entries[0].what, "the bases");
  for (const std::string& bad :
       {"dna\tpkg\t1\tall\t42\t" + digest, "dna\tpkg\t1\tall\t4x\t" + digest + "\tw",
        "dna\tpkg\t1\tall\t42\t" + std::string(64, 'G') + "\tw"}) {
    EXPECT_THROW(ParseCorpusManifest(bad), Refusal) << bad;
  }
  // The built-in manifest is the repository's, whole.
  EXPECT_GE(BuiltInCorpora().size(), 5u);
}

// The timed loop, run through Google Benchmark as the sweep runs it.
class RunCollector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    collected.insert(collected.end(), runs.begin(), runs.end());
  }
  std::vector<Run> collected;
};

// A candidate made at run time, as a loaded one is: `search(cell, k)` answers for pattern k,
// which its prepared state names.
struct TestSearcher {
  const Cell* cell;
  std::int32_t (*search)(const Cell& cell, std::size_t k);
};

void* PatternIndex(const void* owner, const std::uint8_t* pattern, std::uint32_t) {
  const Cell& cell = *static_cast<const TestSearcher*>(owner)->cell;
  for (std::size_t k = 0; k < cell.patterns.size(); ++k) {
    if (reinterpret_cast<const std::uint8_t*>(cell.patterns[k].bytes.data()) == pattern) {
      return new std::size_t(k);
    }
  }
  return nullptr;
}

std::int32_t SearchIndexed(const void* owner, const void* prepared, const std::uint8_t*,
                           std::uint32_t, const std::uint8_t*, std::uint32_t) {
  const auto& searcher = *static_cast<const TestSearcher*>(owner);
  return searcher.search(*searcher.cell, *static_cast<const std::size_t*>(prepared));
}

void ReleaseIndex(const void*, void* prepared) { delete static_cast<std::size_t*>(prepared); }

std::vector<benchmark::BenchmarkReporter::Run> RunCell(const Cell& cell,
                                                       std::int32_t (*search)(const Cell&,
                                                                              std::size_t)) {
  const TestSearcher owner{&cell, search};
  const RuntimeSearcher searcher{&PatternIndex, &SearchIndexed, &ReleaseIndex, &owner, true};
  const Candidate candidate{
      "test::candidate", CandidateKind::kLoaded, nullptr, 1,        SearchAnswer::kSearchResult,
      std::nullopt,      &ThroughPointers,       {},      &searcher};
  benchmark::ClearRegisteredBenchmarks();
  benchmark::RegisterBenchmark("test/cell", [&cell, &candidate](benchmark::State& state) {
    MeasureCell(state, candidate, cell);
  })->Iterations(2);
  RunCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::ClearRegisteredBenchmarks();
  return collector.collected;
}

Cell AbsentCell() {
  const Family family = FamiliesNamed("rand4").front();
  const std::vector<std::uint8_t> english;
  Cell cell;
  cell.family = family.name;
  cell.m = 16;
  cell.set = PatternSet::kAbsent;
  cell.text = TextOf(family, 16, kSeed, english);
  cell.patterns = FamilyPatterns(family, *cell.text, 16, PatternSet::kAbsent, 4, kSeed);
  NameSweepCell(cell);
  return cell;
}

// A right search that reads on into the staged copy: right only where the loop staged the
// pattern it is asked about.
std::int32_t FoundInText(const Cell& cell, std::size_t k) {
  const std::string_view block(reinterpret_cast<const char*>(cell.text->block.data()),
                               cell.text->n + cell.m);
  const std::size_t found = block.find(cell.patterns[k].bytes);
  return found == cell.text->n ? -1 : static_cast<std::int32_t>(found);
}

std::int32_t WrongForTheThirdPattern(const Cell& cell, std::size_t k) {
  return k == 2 ? 0 : FoundInText(cell, k);
}

TEST(SweepCell, AWrongAnswerForOnePatternEndsTheRunNamingCellAndPattern) {
  const Cell cell = AbsentCell();
  const auto runs = RunCell(cell, &WrongForTheThirdPattern);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].error_occurred);
  EXPECT_EQ(runs[0].error_message,
            "test::candidate in rand4, m 16, absent pattern 2 returned 0, expected -1");
  EXPECT_EQ(runs[0].counters.count("ticks"), 0u);
}

TEST(SweepCell, ARightCandidateGetsTicksAndAPerByteFigureWithinItsPatternsRange) {
  const Cell cell = AbsentCell();
  const auto runs = RunCell(cell, &FoundInText);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_FALSE(runs[0].error_occurred) << runs[0].error_message;
  const auto counter = [&](const char* name) { return runs[0].counters.at(name).value; };
  EXPECT_GT(counter("ticks"), 0);
  EXPECT_LE(counter("ticks_per_byte_min"), counter("ticks_per_byte"));
  EXPECT_GE(counter("ticks_per_byte_max"), counter("ticks_per_byte"));
  EXPECT_NEAR(counter("ticks_per_byte") * cell.text->n, counter("ticks"), counter("ticks") * 1e-9);
}

// Every call the candidate makes, counted by the candidate itself.
std::uint64_t countedCalls = 0;

std::int32_t CountingSearch(const void* owner, const void* prepared, const std::uint8_t* text,
                            std::uint32_t n, const std::uint8_t* pattern, std::uint32_t m) {
  ++countedCalls;
  return SearchIndexed(owner, prepared, text, n, pattern, m);
}

// The timed loop divides each pattern's ticks by the calls of its spans: a candidate that
// counts its own calls must see exactly those, the one checked call per pattern and the one
// span per pattern that checks the calls before them, no call more or less. The calls per span
// are those a first run found; a second run finds them again only when its check span falls
// short, which takes every try of the first run's calibration interrupted: then it runs again.
TEST(SweepCell, TheCandidateMakesExactlyTheCallsTheLoopDividesBy) {
  Cell cell = AbsentCell();
  ASSERT_EQ(cell.patterns.size(), 4u);
  const TestSearcher owner{&cell, &FoundInText};
  const RuntimeSearcher searcher{&PatternIndex, &CountingSearch, &ReleaseIndex, &owner, true};
  const Candidate candidate{
      "test::counting", CandidateKind::kLoaded, nullptr, 1,        SearchAnswer::kSearchResult,
      std::nullopt,     &ThroughPointers,       {},      &searcher};
  constexpr std::int64_t kIterations = 3;
  const auto run = [&] {
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark("test/counting", [&cell, &candidate](benchmark::State& state) {
      MeasureCell(state, candidate, cell);
    })->Iterations(kIterations);
    RunCollector collector;
    countedCalls = 0;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::ClearRegisteredBenchmarks();
    return collector.collected;
  };
  run();
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::vector<std::uint64_t> callsPerSpan = cell.callsPerSpan.at("test::counting");
    const auto collected = run();
    ASSERT_EQ(collected.size(), 1u);
    ASSERT_FALSE(collected[0].error_occurred) << collected[0].error_message;
    if (cell.callsPerSpan.at("test::counting") != callsPerSpan) continue;
    std::uint64_t spans = 0;
    for (std::size_t k = 0; k < callsPerSpan.size(); ++k) {
      spans += callsPerSpan[k];
      // The calls the result file records are the ones divided by.
      EXPECT_EQ(collected[0].counters.at("pattern" + std::to_string(k) + ".calls_per_span").value,
                static_cast<double>(callsPerSpan[k]));
    }
    EXPECT_EQ(countedCalls, cell.patterns.size() + (kIterations + 1) * spans);
    // The bytes processed are those of the same calls.
    EXPECT_EQ(collected[0].counters.count("bytes_per_second"), 1u);
    return;
  }
  ADD_FAILURE() << "the calls were found again in every run";
}

// A terminal of unknown width, where the line is rewritten in place.
constexpr ProgressTarget kTerminal{true, 0};

// At a terminal every rewrite fits its width with the last column free; elsewhere (a file, a
// pipe) no carriage return is written, and a short run writes nothing at all.
// The progress line's guess of a cell's work: a search to the end of a random text for an
// absent pattern is guessed as a skip search, a few times a found pattern's at most; only the
// absent patterns of a worst-case family are guessed at their worst, far above its found ones.
TEST(SweepProgress, GuessesTheWorstCaseOnlyForTheAbsentPatternsOfAWorstCaseFamily) {
  SweepOptions options;
  options.families = FamiliesNamed("rand256,repetitive-first");
  ASSERT_EQ(options.families.size(), 2u);
  options.lengths = {64};
  options.patterns = 4;
  options.textSize = std::uint64_t{1} << 20;
  options.seed = kSeed;
  const std::vector<Cell> cells = BuildCells(options, GivenTexts{});
  const std::vector<double> work = WorkGuesses(cells, options.families);
  std::map<std::string, double> guess;
  for (std::size_t at = 0; at < cells.size(); ++at) {
    guess[cells[at].baseFamily + " " + PatternSetName(cells[at].set)] = work[at];
  }
  EXPECT_LE(guess.at("rand256 absent"), 4 * guess.at("rand256 found"));
  EXPECT_GE(guess.at("repetitive-first absent"), 4 * guess.at("repetitive-first found"));
}

TEST(SweepProgress, FitsTheTerminalAndWritesNoCarriageReturnElsewhere) {
  std::ostringstream narrow;
  ProgressLine atTerminal(narrow, ProgressTarget{true, 40}, 4, 10.0);
  atTerminal.Started(std::string(60, 'n'));
  atTerminal.Done(2.5);
  atTerminal.Finish();
  ASSERT_NE(narrow.str().find('\r'), std::string::npos);
  std::istringstream rewrites(narrow.str());
  for (std::string rewrite; std::getline(rewrites, rewrite, '\r');) {
    EXPECT_LT(rewrite.size(), 40u) << "'" << rewrite << "'";
  }
  EXPECT_NE(narrow.str().find("..."), std::string::npos) << narrow.str();

  std::ostringstream file;
  ProgressLine elsewhere(file, ProgressTarget{false, 0}, 4, 10.0);
  elsewhere.Started("first");
  elsewhere.Done(2.5);
  elsewhere.Hide();
  elsewhere.Finish();
  EXPECT_EQ(file.str(), "");
}

// The repetitions counted from the runs as they start, as Google Benchmark makes them: a
// benchmark's first repetition is its runs of growing iterations, the last of them kept; every
// later repetition is one run; the report comes after the last. Each row: the runs (name,
// iterations; "report" for the report of the benchmark that ran last) and the repetitions done
// after each.
TEST(ScenarioProgress, CountsARepetitionOnceTheNextRunShowsItWasNoFinder) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::int64_t>> runs;
    std::vector<std::size_t> done;
  };
  const Case cases[] = {
      {"finders then the kept run, settled by another benchmark",
       {{"a", 1}, {"a", 10}, {"a", 100}, {"b", 1}, {"b", 50}},
       {0, 0, 0, 1, 1}},
      {"a later repetition right after the first: the same iterations",
       {{"a", 1}, {"a", 100}, {"a", 100}, {"a", 100}},
       {0, 0, 1, 2}},
      {"interleaved, each report settling the last run",
       {{"a", 1}, {"a", 8}, {"b", 4}, {"a", 8}, {"report", 0}, {"b", 4}, {"report", 0}},
       {0, 0, 1, 2, 3, 3, 4}},
      {"fewer iterations than before: a later repetition, not a finder",
       {{"a", 100}, {"a", 10}},
       {0, 1}},
  };
  for (const Case& test : cases) {
    RepetitionCount count;
    for (std::size_t at = 0; at < test.runs.size(); ++at) {
      const auto& [name, iterations] = test.runs[at];
      if (std::string_view(name) == "report") {
        count.Reported();
      } else {
        count.Started(name, iterations);
      }
      EXPECT_EQ(count.done(), test.done[at]) << test.what << ", after run " << at;
    }
  }
}

// The progress line the sweep shares with the scenario mode: the estimate shows only when the
// benchmarks' work is known, and Hide leaves the line blank for what the display writes next.
TEST(SweepProgress, EstimatesTheTimeLeftOnlyFromWorkAndHidesOnRequest) {
  std::ostringstream withWork;
  ProgressLine estimated(withWork, kTerminal, 4, 10.0);
  estimated.Done(2.5);
  EXPECT_NE(withWork.str().find("1 of 4 benchmarks done"), std::string::npos) << withWork.str();
  EXPECT_NE(withWork.str().find(" s left"), std::string::npos) << withWork.str();
  const std::size_t shown = withWork.str().size();
  estimated.Hide();
  const std::string hidden = withWork.str().substr(shown);
  EXPECT_EQ(hidden.front(), '\r');
  EXPECT_EQ(hidden.back(), '\r');
  EXPECT_EQ(hidden.find_first_not_of(" \r"), std::string::npos) << "'" << hidden << "'";
  estimated.Hide();  // nothing shown, nothing to blank
  EXPECT_EQ(withWork.str().size(), shown + hidden.size());

  std::ostringstream withoutWork;
  ProgressLine plain(withoutWork, kTerminal, 4);
  plain.Done();
  EXPECT_NE(withoutWork.str().find("1 of 4 benchmarks done"), std::string::npos);
  EXPECT_EQ(withoutWork.str().find("left"), std::string::npos) << withoutWork.str();
}

// The estimate with work scripted: none while no work is done (however long that takes), then,
// once one unit of a hundred is done, the time so far for each of the 99 units left. The time so
// far is at least the sleep, so the estimate is at least 99 times it; an estimate from the count
// of benchmarks (2 left of 3), or from the work done, would be a hundredth of that or less.
// Only lower bounds: the sleep may last longer on a loaded machine.
TEST(SweepProgress, EstimatesOnlyOnceWorkIsDoneFromTheWorkLeftOfTheWholeTotal) {
  constexpr auto kSleep = std::chrono::milliseconds(250);  // past the 200 ms between updates
  std::ostringstream out;
  ProgressLine progress(out, kTerminal, 3, 100.0);
  progress.Started("first");
  EXPECT_NE(out.str().find("0 of 3 benchmarks done"), std::string::npos) << out.str();
  std::this_thread::sleep_for(kSleep);
  progress.Started("first, again");
  EXPECT_EQ(out.str().find("left"), std::string::npos)
      << "an estimate before any work: " << out.str();

  std::this_thread::sleep_for(kSleep);
  const std::size_t before = out.str().size();
  progress.Done(1.0);
  const std::string line = out.str().substr(before);
  EXPECT_NE(line.find("1 of 3 benchmarks done"), std::string::npos) << line;
  const std::size_t about = line.find(", about ");
  ASSERT_NE(about, std::string::npos) << "no estimate once work is done: " << line;
  const long long left = std::stoll(line.substr(about + 8));
  EXPECT_NE(line.find(" s left", about), std::string::npos) << line;
  const auto slept = std::chrono::duration<double>(2 * kSleep).count();
  EXPECT_GE(left, static_cast<long long>(slept * 99)) << line;
}

// While the sweep's passes measure, before any benchmark reports, the line shows the stage and
// the cell, and an estimate from the share of the measuring done: none at 0, then the time so
// far for every 1 % of the 99 left (a lower bound: the sleep may last longer). The first report
// brings back the count of benchmarks, with no estimate.
TEST(SweepProgress, ShowsTheStageWhileMeasuringThenTheBenchmarks) {
  constexpr auto kSleep = std::chrono::milliseconds(250);  // past the 200 ms between updates
  std::ostringstream out;
  ProgressLine progress(out, kTerminal, 3, 100.0);
  progress.Measuring("checking cell 1 of 2", "rand4/m16/absent", 0);
  EXPECT_NE(out.str().find("bmcompare: checking cell 1 of 2, 0 s; rand4/m16/absent"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find("left"), std::string::npos) << out.str();

  std::this_thread::sleep_for(kSleep);
  std::size_t before = out.str().size();
  progress.Measuring("round 2 of 9", "rand4/m16/found", 0.01);
  std::string line = out.str().substr(before);
  EXPECT_NE(line.find("bmcompare: round 2 of 9, "), std::string::npos) << line;
  EXPECT_NE(line.find("; rand4/m16/found"), std::string::npos) << line;
  const std::size_t about = line.find(", about ");
  ASSERT_NE(about, std::string::npos) << line;
  EXPECT_GE(std::stoll(line.substr(about + 8)),
            static_cast<long long>(std::chrono::duration<double>(kSleep).count() * 99))
      << line;

  std::this_thread::sleep_for(kSleep);
  before = out.str().size();
  progress.Done(1.0);
  line = out.str().substr(before);
  EXPECT_NE(line.find("1 of 3 benchmarks done"), std::string::npos) << line;
  EXPECT_EQ(line.find("round"), std::string::npos) << line;
  // The reports' work was done while measuring: an estimate from it would be the whole run's.
  EXPECT_EQ(line.find("left"), std::string::npos) << line;
}

}  // namespace
