// The benchmark's fixture: the corpus with the pattern area right behind it, the phrases
// staged into that area, and the cell that receives every timed call's result.
#pragma once

#include <array>
#include <cstdint>

// 30,093 printable bytes of prose and the NUL after them, which is part of the searched text.
inline constexpr std::int32_t kCorpusSize = 30094;
inline constexpr std::uint32_t kPatternAreaSize = 256;
inline constexpr std::uint32_t kPhraseStoreSize = 160;
inline constexpr std::int32_t kScenarioCount = 4;

// The Corpus and the PatternArea as one object, so that a routine reading from the corpus on
// into the pattern (BMFen's sentinel scan does) stays inside one array. 16-byte aligned, so a
// byte's corpus offset and its address agree modulo 16.
extern std::uint8_t FixtureBlock[kCorpusSize + kPatternAreaSize];

inline constexpr const std::uint8_t* Corpus = FixtureBlock;
// Starts two bytes past a 4-byte boundary: 30,094 = 4 * 7,523 + 2.
inline constexpr std::uint8_t* PatternArea = FixtureBlock + kCorpusSize;

// The four scenario phrases back to back, without separators or terminators.
extern const std::array<std::uint8_t, kPhraseStoreSize> PhraseStore;

struct Phrase {
  std::uint32_t offset;  // within PhraseStore
  std::uint32_t length;  // the pattern length m of the scenario
};

// Indexed by scenario number minus one.
extern const Phrase kPhrases[kScenarioCount];

// Every timed call stores its result here; after a run it holds the run's last result.
// Volatile, so no store of the measured loop can be merged or moved out of it.
extern volatile std::int32_t ResultCell;

// Copies phrase `scenario` (1 to 4) over the start of the PatternArea, last byte first. The
// bytes behind it keep what earlier stagings left there.
void StagePattern(std::int32_t scenario);
