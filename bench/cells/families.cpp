#include "bench/cells/families.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

#include "bench/cells/corpora.h"
#include "bench/cells/given_texts.h"
#include "bench/cells/limits.h"
#include "bench/common/comma_list.h"
#include "bench/common/refusal.h"
#include "reference/reference_search.h"

namespace {

// SplitMix64: a 64-bit counter through a fixed mixing function. Its output is defined by these
// lines alone, unlike the standard library's distributions, whose results differ between
// implementations.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  // Uniform in 0 .. bound-1 for a bound up to 2^32, from the draw's high half (the bias of the
  // multiply-shift is below 2^-32 per value).
  std::uint32_t Below(std::uint64_t bound) {
    return static_cast<std::uint32_t>(((Next() >> 32) * bound) >> 32);
  }

 private:
  std::uint64_t state_;
};

// The seed of one stream of draws: the run's seed, the family's name, m and the set, mixed, so
// that each family's text and each cell's patterns have draws of their own.
std::uint64_t StreamSeed(std::uint64_t seed, std::string_view family, std::uint64_t m,
                         std::uint64_t set) {
  std::uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a over the name
  for (const char byte : family) {
    hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x100000001B3u;
  }
  Draws mix(seed ^ hash);
  Draws again(mix.Next() ^ (m << 8) ^ set);
  return again.Next();
}

constexpr std::uint8_t kRepeatedByte = 'a';
constexpr std::uint8_t kOtherPeriodByte = 'b';

// A random family's symbols, in the order draws pick them.
std::vector<std::uint8_t> RandomSymbols(std::uint32_t symbols) {
  std::vector<std::uint8_t> bytes(symbols);
  for (std::uint32_t index = 0; index < symbols; ++index) {
    bytes[index] = symbols == 256 ? static_cast<std::uint8_t>(index)
                                  : static_cast<std::uint8_t>(kRandomAlphabet[index]);
  }
  return bytes;
}

// Draws where uniform draws leave a symbol out (likely only for texts of a few times σ bytes):
// each missing symbol replaces a byte whose symbol occurs more than once, so a text of at least
// σ bytes uses exactly σ symbols.
void FillMissingSymbols(std::uint8_t* text, std::uint64_t n,
                        const std::vector<std::uint8_t>& symbols, Draws& draws) {
  if (n < symbols.size()) return;
  std::array<std::uint64_t, 256> counts{};
  for (std::uint64_t at = 0; at < n; ++at) ++counts[text[at]];
  for (const std::uint8_t symbol : symbols) {
    if (counts[symbol] != 0) continue;
    for (;;) {
      const std::uint32_t at = draws.Below(n);
      if (counts[text[at]] < 2) continue;
      --counts[text[at]];
      text[at] = symbol;
      ++counts[symbol];
      break;
    }
  }
}

std::string Cut(const CellText& text, std::uint32_t m, Draws& draws) {
  const std::uint32_t at = draws.Below(text.n - m + 1);
  return std::string(reinterpret_cast<const char*>(text.block.data()) + at, m);
}

// The distinct bytes of the text, in increasing order.
std::vector<std::uint8_t> TextAlphabet(const CellText& text) {
  std::array<bool, 256> seen{};
  for (std::uint32_t at = 0; at < text.n; ++at) seen[text.block[at]] = true;
  std::vector<std::uint8_t> alphabet;
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    if (seen[byte]) alphabet.push_back(static_cast<std::uint8_t>(byte));
  }
  return alphabet;
}

// Up to this many codes the m-grams of a text are listed exactly (a bit each, 8 MiB), so an
// absent pattern is found by lookup, and a length where every m-gram occurs is known to have
// none.
constexpr std::uint64_t kMostListedCodes = std::uint64_t{1} << 26;
// Changes of one byte before an absent pattern is taken from the list instead.
constexpr std::uint32_t kListedTries = 1u << 12;
// Changes of one byte, each checked by a search of the whole text, where the m-grams are too
// many to list; with more than 2^26 possible m-grams a change of a found pattern gives an
// absent one almost always.
constexpr std::uint32_t kSearchedTries = 256;

// Every m-gram of the text as a number in base σ, digit i from pattern byte i; below
// kMostListedCodes, so it fits a size_t on every target.
class GramCodes {
 public:
  GramCodes(const std::vector<std::uint8_t>& alphabet, std::uint32_t m)
      : sigma_(alphabet.size()), m_(m), alphabet_(alphabet) {
    for (std::size_t index = 0; index < alphabet.size(); ++index) digit_[alphabet[index]] = index;
    top_ = 1;
    for (std::uint32_t i = 1; i < m; ++i) top_ *= sigma_;
  }

  // σ^m when it is at most `limit`, else 0.
  static std::uint64_t CountUpTo(std::uint64_t sigma, std::uint32_t m, std::uint64_t limit) {
    std::uint64_t count = 1;
    for (std::uint32_t i = 0; i < m; ++i) {
      if (count > limit / sigma) return 0;
      count *= sigma;
    }
    return count;
  }

  std::size_t Code(const std::uint8_t* bytes) const {
    std::size_t code = 0;
    for (std::uint32_t i = m_; i-- > 0;) code = code * sigma_ + digit_[bytes[i]];
    return code;
  }

  // The bits of the codes that occur in the text.
  std::vector<bool> Present(const CellText& text, std::size_t codes) const {
    std::vector<bool> present(codes, false);
    const std::uint8_t* const bytes = text.block.data();
    std::size_t code = Code(bytes);
    present[code] = true;
    for (std::uint64_t at = 0; at + m_ < text.n; ++at) {
      code = code / sigma_ + digit_[bytes[at + m_]] * top_;
      present[code] = true;
    }
    return present;
  }

  std::string Bytes(std::size_t code) const {
    std::string bytes(m_, '\0');
    for (std::uint32_t i = 0; i < m_; ++i) {
      bytes[i] = static_cast<char>(alphabet_[code % sigma_]);
      code /= sigma_;
    }
    return bytes;
  }

 private:
  std::size_t sigma_;
  std::uint32_t m_;
  std::vector<std::uint8_t> alphabet_;
  std::array<std::size_t, 256> digit_{};
  std::size_t top_;  // σ^(m-1), the weight of the last byte's digit
};

// Changes one byte of `bytes` at a random position to another byte of the alphabet.
void ChangeOneByte(std::string& bytes, const std::vector<std::uint8_t>& alphabet, Draws& draws) {
  const std::uint32_t at = draws.Below(bytes.size());
  const auto old = static_cast<std::uint8_t>(bytes[at]);
  std::uint8_t replacement = old;
  while (replacement == old) replacement = alphabet[draws.Below(alphabet.size())];
  bytes[at] = static_cast<char>(replacement);
}

// Absent patterns for the given texts and the random families, or none when the text holds every
// m-gram of its alphabet.
std::vector<std::string> ChangedUntilAbsent(const CellText& text, std::uint32_t m,
                                            std::uint32_t count, Draws& draws) {
  const std::vector<std::uint8_t> alphabet = TextAlphabet(text);
  if (alphabet.size() < 2) return {};
  std::vector<std::string> patterns;
  const auto codes =
      static_cast<std::size_t>(GramCodes::CountUpTo(alphabet.size(), m, kMostListedCodes));
  if (codes != 0) {
    const GramCodes gram(alphabet, m);
    const std::vector<bool> present = gram.Present(text, codes);
    if (std::find(present.begin(), present.end(), false) == present.end()) return {};
    for (std::uint32_t k = 0; k < count; ++k) {
      std::string bytes = Cut(text, m, draws);
      for (std::uint32_t tries = 0;
           present[gram.Code(reinterpret_cast<const std::uint8_t*>(bytes.data()))]; ++tries) {
        if (tries == kListedTries) {
          // Absent m-grams are rare here: the next one after a random code.
          std::size_t code = draws.Below(codes);
          while (present[code]) code = (code + 1) % codes;
          bytes = gram.Bytes(code);
          break;
        }
        ChangeOneByte(bytes, alphabet, draws);
      }
      patterns.push_back(std::move(bytes));
    }
    return patterns;
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    std::string bytes = Cut(text, m, draws);
    for (std::uint32_t tries = 0;
         ReferenceSearch(text.Data(), text.n, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size()) >= 0;
         ++tries) {
      if (tries == kSearchedTries) return {};
      ChangeOneByte(bytes, alphabet, draws);
    }
    patterns.push_back(std::move(bytes));
  }
  return patterns;
}

// A byte the repetitive texts do not hold, varied from pattern to pattern.
char OtherByte(std::uint32_t k) { return kRandomAlphabet[2 + k % (sizeof kRandomAlphabet - 3)]; }

// The rules of a row: how its text is sized and made, how its absent patterns are found, and
// how the result file's context defines it. Each row names its own; nothing else asks what a
// family is.
using Definition = std::string (*)(const Family& family, std::uint64_t textSize);
using TextSize = std::uint64_t (*)(std::uint64_t textSize, std::uint32_t m, std::uint64_t given);
using FillText = void (*)(const Family& family, std::uint8_t* bytes, std::uint64_t size,
                          Draws& draws, const std::vector<std::uint8_t>& given);
using AbsentPatterns = std::vector<std::string> (*)(const CellText& text, std::uint32_t m,
                                                    std::uint32_t count, Draws& draws);

const std::string kChanged = "; absent: found ones with bytes changed until they occur nowhere";

std::string Shrunk(std::uint64_t textSize) {
  return "min(" + std::to_string(textSize) + ", max(4m, " + std::to_string(kRepetitiveCompares) +
         "/m)) bytes";
}

std::string NaturalLanguage(const Family&, std::uint64_t) {
  return "natural language" + kChanged + " (to bytes of the text)";
}
std::string FetchedCorpus(const Family&, std::uint64_t) {
  return "a fetched corpus" + kChanged + " (to bytes of the text)";
}
std::string UniformRandom(const Family& family, std::uint64_t textSize) {
  std::string symbols = "every byte value, NUL included";
  if (family.symbols == 64) {
    symbols = "a-z A-Z 0-9 + /";
  } else if (family.symbols < 64) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + std::string.
    symbols.assign(1, '\'');
    symbols.append(kRandomAlphabet, family.symbols).push_back('\'');
  }
  return std::to_string(textSize) + " uniform random bytes over " + symbols + kChanged;
}
std::string RepeatedOtherFirst(const Family&, std::uint64_t textSize) {
  return "'a' repeated, " + Shrunk(textSize) + "; absent: one other byte, then m-1 'a'";
}
std::string RepeatedOtherLast(const Family&, std::uint64_t textSize) {
  return "'a' repeated, " + Shrunk(textSize) + "; absent: m-1 'a', then one other byte";
}
std::string Planted(const Family& family, std::uint64_t textSize) {
  const std::uint32_t every = PlantedEvery(family);
  return std::to_string(textSize) +
         " uniform random bytes over every byte value; every-occurrence patterns only, random "
         "bytes of m from 2 up to " +
         std::to_string(every / 2) + ", each written into the text every " + std::to_string(every) +
         " bytes";
}
std::string PeriodBroken(const Family&, std::uint64_t textSize) {
  return "'ab' repeated, " + Shrunk(textSize) +
         "; absent: the period with one byte in m/4..3m/4 changed";
}

std::uint64_t GivenSize(std::uint64_t, std::uint32_t, std::uint64_t given) { return given; }
std::uint64_t ChosenSize(std::uint64_t textSize, std::uint32_t, std::uint64_t) { return textSize; }
// A worst case costs about n·m byte compares a call: kRepetitiveCompares.
std::uint64_t ShrunkSize(std::uint64_t textSize, std::uint32_t m, std::uint64_t) {
  return std::min(textSize, std::max<std::uint64_t>(4 * std::uint64_t{m}, kRepetitiveCompares / m));
}

void CopyGiven(const Family&, std::uint8_t* bytes, std::uint64_t size, Draws&,
               const std::vector<std::uint8_t>& given) {
  std::copy(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(size), bytes);
}
void DrawRandom(const Family& family, std::uint8_t* bytes, std::uint64_t size, Draws& draws,
                const std::vector<std::uint8_t>&) {
  const std::vector<std::uint8_t> symbols = RandomSymbols(family.symbols);
  for (std::uint64_t at = 0; at < size; ++at) bytes[at] = symbols[draws.Below(family.symbols)];
  FillMissingSymbols(bytes, size, symbols, draws);
}
void Repeated(const Family&, std::uint8_t* bytes, std::uint64_t size, Draws&,
              const std::vector<std::uint8_t>&) {
  std::fill(bytes, bytes + size, kRepeatedByte);
}
void Periodic(const Family&, std::uint8_t* bytes, std::uint64_t size, Draws&,
              const std::vector<std::uint8_t>&) {
  for (std::uint64_t at = 0; at < size; ++at) {
    bytes[at] = at % 2 == 0 ? kRepeatedByte : kOtherPeriodByte;
  }
}

std::vector<std::string> OtherFirst(const CellText&, std::uint32_t m, std::uint32_t count, Draws&) {
  std::vector<std::string> patterns;
  for (std::uint32_t k = 0; k < count; ++k) {
    patterns.push_back(OtherByte(k) + std::string(m - 1, static_cast<char>(kRepeatedByte)));
  }
  return patterns;
}
std::vector<std::string> OtherLast(const CellText&, std::uint32_t m, std::uint32_t count, Draws&) {
  std::vector<std::string> patterns;
  for (std::uint32_t k = 0; k < count; ++k) {
    patterns.push_back(std::string(m - 1, static_cast<char>(kRepeatedByte)) + OtherByte(k));
  }
  return patterns;
}
// The period cut at a random phase with one byte between m/4 and 3m/4 swapped for the period's
// other byte: both ends still match every window of that phase, and the byte breaks the
// period, so it occurs nowhere (for m >= 2).
std::vector<std::string> BrokenPeriod(const CellText& text, std::uint32_t m, std::uint32_t count,
                                      Draws& draws) {
  std::vector<std::string> patterns;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::string bytes = Cut(text, m, draws);
    const std::uint32_t at = m / 4 + draws.Below(m / 2 + (m == 1 ? 0 : 1));
    bytes[at] = bytes[at] == static_cast<char>(kRepeatedByte) ? static_cast<char>(kOtherPeriodByte)
                                                              : static_cast<char>(kRepeatedByte);
    patterns.push_back(std::move(bytes));
  }
  return patterns;
}

}  // namespace

struct FamilyRules {
  Definition definition;
  TextSize textSize;
  FillText fill;
  AbsentPatterns absent;  // null for a family without found and absent sets
  // The distance between the planted copies of every pattern; 0: the patterns are cut from
  // the text.
  std::uint32_t plantEvery = 0;
  // Where a given text comes from (given_texts.h); null for a text drawn from the seed.
  GivenTextReader read = nullptr;
};

namespace {

constexpr FamilyRules kGivenText{&NaturalLanguage,    &GivenSize, &CopyGiven,
                                 &ChangedUntilAbsent, 0,          &ReadEnglishText};
constexpr FamilyRules kCorpusText{&FetchedCorpus,      &GivenSize, &CopyGiven,
                                  &ChangedUntilAbsent, 0,          &ReadCorpusText};
constexpr FamilyRules kRandomText{&UniformRandom, &ChosenSize, &DrawRandom, &ChangedUntilAbsent};
constexpr FamilyRules kOtherFirst{&RepeatedOtherFirst, &ShrunkSize, &Repeated, &OtherFirst};
constexpr FamilyRules kOtherLast{&RepeatedOtherLast, &ShrunkSize, &Repeated, &OtherLast};
constexpr FamilyRules kBrokenPeriod{&PeriodBroken, &ShrunkSize, &Periodic, &BrokenPeriod};
// One occurrence every 64 bytes and every 1 KiB: from the two, what an occurrence costs a
// search can be read off, its cost per byte of text cancelling out.
constexpr FamilyRules kPlantedDense{&Planted, &ChosenSize, &DrawRandom, nullptr, 64};
constexpr FamilyRules kPlantedSparse{&Planted, &ChosenSize, &DrawRandom, nullptr, 1024};

constexpr char kRepetitive[] = "repetitive";
constexpr char kCorpora[] = "corpora";
constexpr char kPlantedGroup[] = "planted";
constexpr char kNoGroup[] = "";

// The families, in the order the sweep runs them: name, kind, symbols, group, given, worst
// case, in the default sweep, in --quick, rules.
const std::vector<Family>& Rows() {
  static const std::vector<Family> rows = [] {
    std::vector<Family> all = {
        {"english", FamilyKind::kEnglish, 0, kNoGroup, true, false, true, true, &kGivenText},
        {"rand2", FamilyKind::kRandom, 2, kNoGroup, false, false, true, true, &kRandomText},
        {"rand4", FamilyKind::kRandom, 4, kNoGroup, false, false, true, false, &kRandomText},
        {"rand16", FamilyKind::kRandom, 16, kNoGroup, false, false, true, false, &kRandomText},
        {"rand64", FamilyKind::kRandom, 64, kNoGroup, false, false, true, false, &kRandomText},
        {"rand256", FamilyKind::kRandom, 256, kNoGroup, false, false, true, true, &kRandomText},
        {"repetitive-first", FamilyKind::kRepeatedFirst, 0, kRepetitive, false, true, true, true,
         &kOtherFirst},
        {"repetitive-last", FamilyKind::kRepeatedLast, 0, kRepetitive, false, true, true, true,
         &kOtherLast},
        {"repetitive-period2", FamilyKind::kPeriodic, 0, kRepetitive, false, true, true, true,
         &kBrokenPeriod},
        {"planted64", FamilyKind::kPlanted, 256, kPlantedGroup, false, false, true, true,
         &kPlantedDense},
        {"planted1024", FamilyKind::kPlanted, 256, kPlantedGroup, false, false, true, true,
         &kPlantedSparse},
    };
    // One per corpus of the built-in manifest, fetched by tools/fetch-corpora.
    for (const CorpusEntry& corpus : BuiltInCorpora()) {
      all.push_back(
          {corpus.name, FamilyKind::kCorpus, 0, kCorpora, true, false, false, false, &kCorpusText});
    }
    return all;
  }();
  return rows;
}

// What a group says of its members in the usage: where the corpora come from.
const char* GroupNote(std::string_view group) {
  return group == kCorpora ? ", fetched by tools/fetch-corpora" : "";
}

// The names of `families` as --families takes them, a group whole where all its members are in.
// A group is read at its first member, chosen or not, as a later member may be chosen alone.
std::vector<std::string> ListedNames(const std::function<bool(const Family&)>& chosen,
                                     const char* separator, bool withMembers) {
  std::vector<std::string> names;
  const std::vector<Family>& rows = Rows();
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const Family& family = rows[at];
    if (*family.group == '\0') {
      if (chosen(family)) names.push_back(family.name);
      continue;
    }
    if (at > 0 && rows[at - 1].group == family.group) continue;  // listed with its group
    std::string members;
    bool whole = true;
    for (std::size_t next = at; next < rows.size() && rows[next].group == family.group; ++next) {
      whole = whole && chosen(rows[next]);
      members += (members.empty() ? "" : separator) + rows[next].name;
    }
    if (!whole) {
      for (std::size_t next = at; next < rows.size() && rows[next].group == family.group; ++next) {
        if (chosen(rows[next])) names.push_back(rows[next].name);
      }
      continue;
    }
    names.push_back(withMembers ? std::string(family.group) + " (= " + members +
                                      GroupNote(family.group) + ")"
                                : std::string(family.group));
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names, const char* separator) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : separator) + name;
  return joined;
}

}  // namespace

const std::string& FamilyNamesUsage() {
  static const std::string usage =
      Joined(ListedNames([](const Family&) { return true; }, ", ", true), ", ");
  return usage;
}

std::string FamilyList(bool quick) {
  return Joined(
      quick ? ListedNames([](const Family& family) { return family.inQuick; }, ",", false)
            : ListedNames([](const Family& family) { return family.inDefault; }, ",", false),
      ",");
}

std::string FamilyListOf(const std::vector<Family>& families) {
  const auto chosen = [&families](const Family& family) {
    return std::any_of(families.begin(), families.end(),
                       [&family](const Family& one) { return one.name == family.name; });
  };
  return Joined(ListedNames(chosen, ",", false), ",");
}

std::vector<Family> FamiliesNamed(const std::string& list) {
  const std::vector<Family>& rows = Rows();
  std::vector<bool> chosen(rows.size(), false);
  for (const std::string_view name : CommaItems(list)) {
    bool known = false;
    for (std::size_t index = 0; index < rows.size(); ++index) {
      if (name == rows[index].name || (!name.empty() && name == rows[index].group)) {
        chosen[index] = true;
        known = true;
      }
    }
    if (!known) {
      throw Refusal("unknown family '" + std::string(name) +
                    "' in --families (families: " + FamilyNamesUsage() + ")");
    }
  }
  std::vector<Family> families;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (chosen[index]) families.push_back(rows[index]);
  }
  return families;
}

const std::vector<Family>& EveryFamily() { return Rows(); }

std::string FamilyDefinition(const Family& family, std::uint64_t textSize) {
  return family.rules->definition(family, textSize);
}

std::vector<std::uint8_t> RepeatedOrCut(const std::vector<std::uint8_t>& text, std::uint64_t size) {
  std::vector<std::uint8_t> made;
  made.reserve(static_cast<std::size_t>(size));
  while (made.size() < size) {
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), size - made.size()));
    made.insert(made.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return made;
}

std::uint64_t FamilyTextSize(const Family& family, std::uint64_t textSize, std::uint32_t m,
                             std::uint64_t givenSize) {
  return family.rules->textSize(textSize, m, givenSize);
}

std::shared_ptr<CellText> FamilyText(const Family& family, std::uint64_t size,
                                     std::uint32_t longest, std::uint64_t seed,
                                     const std::vector<std::uint8_t>& given) {
  auto text = std::make_shared<CellText>();
  text->n = static_cast<std::uint32_t>(size);
  // Within the routines' 32-bit lengths (limits.h), so within a 32-bit size_t too.
  text->block.assign(static_cast<std::size_t>(size + longest + kSpareBytes), 0);
  Draws draws(StreamSeed(seed, family.name, 0, 0));
  family.rules->fill(family, text->block.data(), size, draws, given);
  return text;
}

std::vector<CellPattern> FamilyPatterns(const Family& family, const CellText& text, std::uint32_t m,
                                        PatternSet set, std::uint32_t count, std::uint64_t seed) {
  if (family.rules->absent == nullptr) return {};  // a family of the every-occurrence set alone
  Draws draws(StreamSeed(seed, family.name, m, set == PatternSet::kFound ? 1 : 2));
  std::vector<CellPattern> patterns;
  if (set == PatternSet::kFound) {
    for (std::uint32_t k = 0; k < count; ++k)
      patterns.push_back(PatternIn(text, Cut(text, m, draws)));
    return patterns;
  }
  for (std::string& bytes : family.rules->absent(text, m, count, draws)) {
    CellPattern pattern = PatternIn(text, std::move(bytes));
    // Checked by the plain search, whatever made it: a pattern that occurs leaves the set
    // empty (the periodic text's one-byte patterns all occur).
    if (pattern.expected >= 0) return {};
    patterns.push_back(std::move(pattern));
  }
  return patterns;
}

std::vector<PatternSet> FamilySets(const Family& family) {
  if (family.rules->plantEvery != 0) return {PatternSet::kEvery};
  return {PatternSet::kFound, PatternSet::kAbsent, PatternSet::kEvery};
}

std::uint32_t PlantedEvery(const Family& family) { return family.rules->plantEvery; }

std::uint32_t MostOccurrences(std::uint32_t m) {
  const std::uint64_t squared = std::uint64_t{m} * m;
  return static_cast<std::uint32_t>(
      std::clamp<std::uint64_t>(kOccurrenceSteps / squared, kLeastOccurrences, kMostOccurrences));
}

namespace {

// The first `size` bytes of the text, in a block of their own with room for a pattern of m.
std::shared_ptr<CellText> Prefix(const CellText& text, std::uint64_t size, std::uint32_t m) {
  auto prefix = std::make_shared<CellText>();
  prefix->n = static_cast<std::uint32_t>(size);
  prefix->block.assign(static_cast<std::size_t>(size + m + kSpareBytes), 0);
  std::copy(text.Data(), text.Data() + size, prefix->block.data());
  return prefix;
}

// Where the text is cut for the every-occurrence set: after the MostOccurrences-th occurrence
// of `bytes`, or at the text's end when it holds fewer.
std::uint64_t CutAfterMostOccurrences(const CellText& text, const std::string& bytes) {
  const auto* const pattern = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::uint32_t most = MostOccurrences(static_cast<std::uint32_t>(bytes.size()));
  std::int32_t at = -1;
  for (std::uint32_t found = 0; found < most; ++found) {
    const std::int32_t next = ReferenceSearch(text.Data(), text.n, pattern, bytes.size(),
                                              static_cast<std::uint64_t>(at + 1));
    if (next < 0) return text.n;
    at = next;
  }
  return static_cast<std::uint64_t>(at) + bytes.size();
}

}  // namespace

EverySet FamilyEverySet(const Family& family, const CellText& text, std::uint32_t m,
                        std::uint32_t count, std::uint64_t seed) {
  Draws draws(StreamSeed(seed, family.name, m, 3));
  EverySet set;
  const std::uint32_t every = family.rules->plantEvery;
  if (every != 0) {
    // A single byte would occur once in 256 bytes by chance, more often than it is planted.
    if (m < 2 || m > every / 2) return set;
    set.plantEvery = every;
    set.text = Prefix(text,
                      std::min({std::uint64_t{text.n}, std::uint64_t{MostOccurrences(m)} * every,
                                kMostEveryBytes}),
                      m);
    for (std::uint32_t k = 0; k < count; ++k) {
      std::string bytes(m, '\0');
      for (char& byte : bytes) byte = static_cast<char>(draws.Below(256));
      Plant(*set.text, every, bytes);
      set.patterns.push_back(EveryPatternIn(*set.text, std::move(bytes)));
    }
    return set;
  }
  // The first pattern decides the cut, the others are cut from what is left of the text, so
  // that each of them occurs in it.
  const auto longest = Prefix(text, std::min<std::uint64_t>(text.n, kMostEveryBytes), m);
  std::string first = Cut(*longest, m, draws);
  set.text = Prefix(*longest, CutAfterMostOccurrences(*longest, first), m);
  set.patterns.push_back(EveryPatternIn(*set.text, std::move(first)));
  for (std::uint32_t k = 1; k < count; ++k) {
    set.patterns.push_back(EveryPatternIn(*set.text, Cut(*set.text, m, draws)));
  }
  return set;
}

GivenText ReadGivenText(const Family& family, GivenTextReading& reading) {
  return family.rules->read(family, reading);
}
