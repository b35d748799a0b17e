#include "driver/fixture.h"

#include <array>

alignas(16) std::uint8_t FixtureBlock[kCorpusSize + kPatternAreaSize] = {
// The corpus text, embedded by the build from corpus.txt; the NUL and the zeroed PatternArea
// follow from the rest of the array being zero.
#include "corpus_bytes.inc"
};

namespace {

constexpr char kPhraseText[] =
    "of my topics is the importance of the hollywood blockbuster"
    "the shark's presence in the early"
    "by one very large and hungry shark attack"
    "the quiet lighthouse keeper";
static_assert(sizeof kPhraseText == kPhraseStoreSize + 1, "four phrases, 160 bytes");

}  // namespace

const std::array<std::uint8_t, kPhraseStoreSize> PhraseStore = [] {
  std::array<std::uint8_t, kPhraseStoreSize> bytes{};
  for (std::uint32_t index = 0; index < kPhraseStoreSize; ++index) {
    bytes[index] = static_cast<std::uint8_t>(kPhraseText[index]);
  }
  return bytes;
}();

const Phrase kPhrases[kScenarioCount] = {{0, 59}, {59, 33}, {92, 41}, {133, 27}};

volatile std::int32_t ResultCell;

void StagePattern(std::int32_t scenario) {
  const Phrase& phrase = kPhrases[scenario - 1];
  for (std::uint32_t index = phrase.length; index-- > 0;) {
    PatternArea[index] = PhraseStore[phrase.offset + index];
  }
}
