#include "driver/fixture.h"

alignas(16) std::uint8_t FixtureBlock[kCorpusSize + kPatternAreaSize] = {
// The corpus text, embedded by the build from corpus.txt; the NUL and the zeroed PatternArea
// follow from the rest of the array being zero.
#include "corpus_bytes.inc"
};

volatile std::int32_t ResultCell;

void StagePattern(std::int32_t scenario) {
  const Phrase& phrase = kPhrases[scenario - 1];
  for (std::uint32_t index = phrase.length; index-- > 0;) {
    PatternArea[index] = PhraseStore[phrase.offset + index];
  }
}
