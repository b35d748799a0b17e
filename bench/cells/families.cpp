#include "bench/cells/families.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "bench/cells/corpora.h"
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

struct FamilyRow {
  const char* name;
  FamilyKind kind;
  std::uint32_t symbols;
};

constexpr FamilyRow kFamilies[] = {
    {"english", FamilyKind::kEnglish, 0},
    {"rand2", FamilyKind::kRandom, 2},
    {"rand4", FamilyKind::kRandom, 4},
    {"rand16", FamilyKind::kRandom, 16},
    {"rand64", FamilyKind::kRandom, 64},
    {"rand256", FamilyKind::kRandom, 256},
    {"repetitive-first", FamilyKind::kRepeatedFirst, 0},
    {"repetitive-last", FamilyKind::kRepeatedLast, 0},
    {"repetitive-period2", FamilyKind::kPeriodic, 0},
};
constexpr std::string_view kRepetitivePrefix = "repetitive-";
constexpr std::string_view kCorporaGroup = "corpora";

// The fixed families, then one per corpus of the built-in manifest.
const std::vector<FamilyRow>& AllFamilies() {
  static const std::vector<FamilyRow> rows = [] {
    std::vector<FamilyRow> all(std::begin(kFamilies), std::end(kFamilies));
    for (const CorpusEntry& corpus : BuiltInCorpora()) {
      all.push_back({corpus.name.c_str(), FamilyKind::kCorpus, 0});
    }
    return all;
  }();
  return rows;
}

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

// The repetitive families' absent patterns: the worst case of their case.
std::vector<std::string> WorstCasePatterns(const Family& family, const CellText& text,
                                           std::uint32_t m, std::uint32_t count, Draws& draws) {
  std::vector<std::string> patterns;
  for (std::uint32_t k = 0; k < count; ++k) {
    // A byte the text does not hold, varied from pattern to pattern.
    const char other = kRandomAlphabet[2 + k % (sizeof kRandomAlphabet - 3)];
    std::string bytes;
    switch (family.kind) {
      case FamilyKind::kRepeatedFirst:
        bytes = other + std::string(m - 1, static_cast<char>(kRepeatedByte));
        break;
      case FamilyKind::kRepeatedLast:
        bytes = std::string(m - 1, static_cast<char>(kRepeatedByte)) + other;
        break;
      default: {
        // The period cut at a random phase with one byte between m/4 and 3m/4 swapped for the
        // period's other byte: both ends still match every window of that phase, and the byte
        // breaks the period, so it occurs nowhere (for m >= 2).
        bytes = Cut(text, m, draws);
        const std::uint32_t at = m / 4 + draws.Below(m / 2 + (m == 1 ? 0 : 1));
        bytes[at] = bytes[at] == static_cast<char>(kRepeatedByte)
                        ? static_cast<char>(kOtherPeriodByte)
                        : static_cast<char>(kRepeatedByte);
        break;
      }
    }
    patterns.push_back(std::move(bytes));
  }
  return patterns;
}

}  // namespace

const char* FamilyNamesUsage() {
  static const std::string usage = [] {
    std::string corpora;
    for (const CorpusEntry& corpus : BuiltInCorpora()) {
      corpora += (corpora.empty() ? "" : ", ") + corpus.name;
    }
    return "english, rand2, rand4, rand16, rand64, rand256, repetitive (= repetitive-first, "
           "repetitive-last, repetitive-period2), " +
           std::string(kCorporaGroup) + " (= " + corpora + ", fetched by tools/fetch-corpora)";
  }();
  return usage.c_str();
}

std::vector<Family> FamiliesNamed(const std::string& list, std::string& error) {
  const std::vector<FamilyRow>& rows = AllFamilies();
  std::vector<bool> chosen(rows.size(), false);
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = std::min(list.find(',', begin), list.size());
    const std::string_view name = std::string_view(list).substr(begin, end - begin);
    bool known = false;
    for (std::size_t index = 0; index < rows.size(); ++index) {
      const std::string_view rowName = rows[index].name;
      const bool all = (name == kRepetitivePrefix.substr(0, kRepetitivePrefix.size() - 1) &&
                        rowName.substr(0, kRepetitivePrefix.size()) == kRepetitivePrefix) ||
                       (name == kCorporaGroup && rows[index].kind == FamilyKind::kCorpus);
      if (name == rowName || all) {
        chosen[index] = true;
        known = true;
      }
    }
    if (!known) {
      error = "unknown family '" + std::string(name) +
              "' in --families (families: " + FamilyNamesUsage() + ")";
      return {};
    }
    if (end == list.size()) break;
    begin = end + 1;
  }
  std::vector<Family> families;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (chosen[index])
      families.push_back({rows[index].name, rows[index].kind, rows[index].symbols});
  }
  return families;
}

bool IsGivenText(const Family& family) {
  return family.kind == FamilyKind::kEnglish || family.kind == FamilyKind::kCorpus;
}

std::vector<Family> EveryFamily() {
  std::vector<Family> families;
  for (const FamilyRow& row : AllFamilies()) families.push_back({row.name, row.kind, row.symbols});
  return families;
}

const char* FamilyGroup(const Family& family) {
  if (family.kind == FamilyKind::kCorpus) return kCorporaGroup.data();
  return IsRepetitive(family.name) ? "repetitive" : "";
}

bool IsRepetitive(const std::string& familyName) {
  return std::string_view(familyName).substr(0, kRepetitivePrefix.size()) == kRepetitivePrefix;
}

std::string FamilyDefinition(const Family& family, std::uint64_t textSize) {
  const std::string size = std::to_string(textSize);
  const std::string shrunk =
      "min(" + size + ", max(4m, " + std::to_string(kRepetitiveCompares) + "/m)) bytes";
  const std::string changed = "; absent: found ones with bytes changed until they occur nowhere";
  switch (family.kind) {
    case FamilyKind::kEnglish:
      return "natural language" + changed + " (to bytes of the text)";
    case FamilyKind::kCorpus:
      return "a fetched corpus" + changed + " (to bytes of the text)";
    case FamilyKind::kRandom: {
      std::string symbols = "every byte value, NUL included";
      if (family.symbols == 64) {
        symbols = "a-z A-Z 0-9 + /";
      } else if (family.symbols < 64) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + std::string.
        symbols.assign(1, '\'');
        symbols.append(kRandomAlphabet, family.symbols).push_back('\'');
      }
      return size + " uniform random bytes over " + symbols + changed;
    }
    case FamilyKind::kRepeatedFirst:
      return "'a' repeated, " + shrunk + "; absent: one other byte, then m-1 'a'";
    case FamilyKind::kRepeatedLast:
      return "'a' repeated, " + shrunk + "; absent: m-1 'a', then one other byte";
    case FamilyKind::kPeriodic:
      return "'ab' repeated, " + shrunk + "; absent: the period with one byte in m/4..3m/4 changed";
  }
  return {};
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
  switch (family.kind) {
    case FamilyKind::kEnglish:
    case FamilyKind::kCorpus:
      return givenSize;
    case FamilyKind::kRandom:
      return textSize;
    default:
      return std::min(textSize,
                      std::max<std::uint64_t>(4 * std::uint64_t{m}, kRepetitiveCompares / m));
  }
}

std::shared_ptr<CellText> FamilyText(const Family& family, std::uint64_t size,
                                     std::uint32_t longest, std::uint64_t seed,
                                     const std::vector<std::uint8_t>& given) {
  auto text = std::make_shared<CellText>();
  text->n = static_cast<std::uint32_t>(size);
  // The spare byte after the longest pattern, for BMFen.
  // Within the routines' 32-bit lengths (sweep_options.cpp), so within a 32-bit size_t too.
  text->block.assign(static_cast<std::size_t>(size + longest + 1), 0);
  std::uint8_t* const bytes = text->block.data();
  Draws draws(StreamSeed(seed, family.name, 0, 0));
  switch (family.kind) {
    case FamilyKind::kEnglish:
    case FamilyKind::kCorpus:
      std::copy(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(size), bytes);
      break;
    case FamilyKind::kRandom: {
      const std::vector<std::uint8_t> symbols = RandomSymbols(family.symbols);
      for (std::uint64_t at = 0; at < size; ++at) bytes[at] = symbols[draws.Below(family.symbols)];
      FillMissingSymbols(bytes, size, symbols, draws);
      break;
    }
    case FamilyKind::kRepeatedFirst:
    case FamilyKind::kRepeatedLast:
      std::fill(bytes, bytes + size, kRepeatedByte);
      break;
    case FamilyKind::kPeriodic:
      for (std::uint64_t at = 0; at < size; ++at) {
        bytes[at] = at % 2 == 0 ? kRepeatedByte : kOtherPeriodByte;
      }
      break;
  }
  return text;
}

std::vector<CellPattern> FamilyPatterns(const Family& family, const CellText& text, std::uint32_t m,
                                        PatternSet set, std::uint32_t count, std::uint64_t seed) {
  Draws draws(StreamSeed(seed, family.name, m, set == PatternSet::kFound ? 1 : 2));
  std::vector<CellPattern> patterns;
  if (set == PatternSet::kFound) {
    for (std::uint32_t k = 0; k < count; ++k)
      patterns.push_back(PatternIn(text, Cut(text, m, draws)));
    return patterns;
  }
  const bool worstCase = !IsGivenText(family) && family.kind != FamilyKind::kRandom;
  for (std::string& bytes : worstCase ? WorstCasePatterns(family, text, m, count, draws)
                                      : ChangedUntilAbsent(text, m, count, draws)) {
    CellPattern pattern = PatternIn(text, std::move(bytes));
    // Checked by the plain search, whatever made it: a pattern that occurs leaves the set
    // empty (the periodic text's one-byte patterns all occur).
    if (pattern.expected >= 0) return {};
    patterns.push_back(std::move(pattern));
  }
  return patterns;
}
