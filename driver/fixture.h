// The benchmark's fixture: the corpus with the pattern area right behind it, the phrases
// staged into that area, and the cell that receives every timed call's result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

// 30,093 printable bytes of prose and the NUL after them, which is part of the searched text.
inline constexpr std::int32_t kCorpusSize = 30094;
inline constexpr std::uint32_t kPatternAreaSize = 256;

// The Corpus and the PatternArea as one object, so that a routine reading from the corpus on
// into the pattern (BMFen's sentinel scan does) stays inside one array. 16-byte aligned, so a
// byte's corpus offset and its address agree modulo 16.
extern std::uint8_t FixtureBlock[kCorpusSize + kPatternAreaSize];

inline constexpr const std::uint8_t* Corpus = FixtureBlock;
// Starts two bytes past a 4-byte boundary: 30,094 = 4 * 7,523 + 2.
inline constexpr std::uint8_t* PatternArea = FixtureBlock + kCorpusSize;

// One row per scenario, in report order: everything the report, the tests and the comparison
// program know of it.
struct Scenario {
  const char* name;       // one word for benchmark names and column heads: "beginning", ...
  const char* wording;    // in the report's labels: "Beginning of the Buffer", ...
  const char* phrase;     // the pattern, staged into the PatternArea without its NUL
  std::int32_t expected;  // the offset of its only occurrence in the Corpus, or -1
};

inline constexpr Scenario kScenarios[] = {
    {"beginning", "Beginning of the Buffer",
     "of my topics is the importance of the hollywood blockbuster", 111},
    {"middle", "Middle of the Buffer", "the shark's presence in the early", 19384},
    {"end", "End of the Buffer", "by one very large and hungry shark attack", 29621},
    {"not_found", "Not found", "the quiet lighthouse keeper", -1},
};

// Everything below is derived from kScenarios: a new scenario is one row there.
inline constexpr std::int32_t kScenarioCount = static_cast<std::int32_t>(std::size(kScenarios));

struct Phrase {
  std::uint32_t offset;  // within PhraseStore
  std::uint32_t length;  // the pattern length m of the scenario
};

namespace fixture_detail {

consteval std::uint32_t LengthOf(const char* text) {
  std::uint32_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Phrase `index` starts where the one before it ends.
consteval Phrase PhraseAt(std::int32_t index) {
  std::uint32_t offset = 0;
  for (std::int32_t before = 0; before < index; ++before)
    offset += LengthOf(kScenarios[before].phrase);
  return {offset, LengthOf(kScenarios[index].phrase)};
}

template <typename Indices>
struct PhraseRows;

template <std::int32_t... kIndex>
struct PhraseRows<std::integer_sequence<std::int32_t, kIndex...>> {
  static constexpr Phrase kRows[] = {PhraseAt(kIndex)...};
};

}  // namespace fixture_detail

// Indexed by scenario number minus one.
inline constexpr const Phrase (&kPhrases)[kScenarioCount] =
    fixture_detail::PhraseRows<std::make_integer_sequence<std::int32_t, kScenarioCount>>::kRows;

// The phrases' bytes together.
inline constexpr std::uint32_t kPhraseStoreSize =
    kPhrases[kScenarioCount - 1].offset + kPhrases[kScenarioCount - 1].length;

// The scenario phrases back to back, without separators or terminators.
inline constexpr std::array<std::uint8_t, kPhraseStoreSize> PhraseStore = [] {
  std::array<std::uint8_t, kPhraseStoreSize> bytes{};
  for (std::int32_t index = 0; index < kScenarioCount; ++index) {
    const Phrase& phrase = kPhrases[index];
    for (std::uint32_t at = 0; at < phrase.length; ++at) {
      bytes[phrase.offset + at] = static_cast<std::uint8_t>(kScenarios[index].phrase[at]);
    }
  }
  return bytes;
}();

// Every timed call stores its result here; after a run it holds the run's last result.
// Volatile, so no store of the measured loop can be merged or moved out of it.
extern volatile std::int32_t ResultCell;

// Copies phrase `scenario` (1 to kScenarioCount) over the start of the PatternArea, last byte
// first. The bytes behind it keep what earlier stagings left there.
void StagePattern(std::int32_t scenario);
