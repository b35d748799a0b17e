#include "bench/program/sweep_cells.h"

#include <algorithm>
#include <array>
#include <memory>

#include "bench/common/refusal.h"
#include "bench/measure/timed_loop.h"

namespace {

// A guess of what a cell costs each candidate, in ticks, for the progress line's estimate: a
// search of a text of σ symbols moves about min(m, σ) bytes a window at a few ticks a window,
// the worst cases of the repetitive texts compare about m/2 bytes for every byte, an occurrence
// costs a call, about kCallGuess ticks and its m bytes compared, and every pattern's span is
// at least kSpanTicks.
double WorkGuess(const Cell& cell, bool worstCaseFamily) {
  std::array<bool, 256> seen{};
  const std::uint8_t* const text = cell.text->Data();
  for (std::uint32_t at = 0; at < cell.text->n; ++at) seen[text[at]] = true;
  const auto symbols = static_cast<double>(std::count(seen.begin(), seen.end(), true));
  const auto m = static_cast<double>(cell.m);
  const bool worstCase = worstCaseFamily && cell.set == PatternSet::kAbsent;
  const double perByte = worstCase ? m / 2 : 8 / std::min(m, symbols);
  constexpr double kCallGuess = 200;
  double work = 0;
  for (const CellPattern& pattern : cell.patterns) {
    const double calls = pattern.occurrences.count * (kCallGuess + m);
    work += std::max(static_cast<double>(pattern.bytesSearched) * perByte + calls,
                     static_cast<double>(kSpanTicks));
  }
  return work;
}

}  // namespace

void CheckLengthsFitTexts(const SweepOptions& options, const GivenTexts& given) {
  const std::uint32_t longest = options.lengths.back();
  for (const Family& family : options.families) {
    std::uint64_t size = family.given ? given.bytes.at(family.name).size() : options.textSize;
    // On the size axis every text is made to each size, a given one by repetition.
    if (!options.textSizes.empty()) size = options.textSizes.front();
    if (longest > size) {
      throw Refusal("--lengths: " + std::to_string(longest) + " is longer than the " + family.name +
                    " text (" + std::to_string(size) + " bytes)");
    }
  }
}

std::vector<Cell> BuildCells(const SweepOptions& options, const GivenTexts& given) {
  static const std::vector<std::uint8_t> kNone;
  std::vector<Cell> cells;
  const std::uint32_t longest = options.lengths.back();
  // Without the size axis one pass, at "size 0": the generated texts at --text-size, a given
  // text as it is.
  const std::vector<std::uint64_t> axisSizes =
      options.textSizes.empty() ? std::vector<std::uint64_t>{0} : options.textSizes;
  for (const Family& family : options.families) {
    for (const std::uint64_t axisSize : axisSizes) {
      const std::vector<std::uint8_t>& original =
          family.given ? given.bytes.at(family.name) : kNone;
      const std::vector<std::uint8_t> resized = axisSize != 0 && family.given
                                                    ? RepeatedOrCut(original, axisSize)
                                                    : std::vector<std::uint8_t>{};
      const std::vector<std::uint8_t>& text = resized.empty() ? original : resized;
      const std::uint64_t generatedSize = axisSize != 0 ? axisSize : options.textSize;
      const std::string name =
          axisSize == 0 ? family.name : family.name + "@" + TextSizeName(axisSize);
      std::shared_ptr<CellText> shared;
      for (const std::uint32_t m : options.lengths) {
        const std::uint64_t size = FamilyTextSize(family, generatedSize, m, text.size());
        // One text for all lengths where its size does not depend on m.
        if (shared == nullptr || shared->n != size) {
          shared = FamilyText(family, size, longest, options.seed, text);
        }
        for (const PatternSet set : FamilySets(family)) {
          Cell cell;
          cell.family = name;
          cell.baseFamily = family.name;
          cell.axisSize = axisSize;
          cell.m = m;
          cell.set = set;
          if (set == PatternSet::kEvery) {
            EverySet every = FamilyEverySet(family, *shared, m, options.patterns, options.seed);
            cell.text = every.text != nullptr ? std::move(every.text) : shared;
            cell.patterns = std::move(every.patterns);
            cell.plantEvery = every.plantEvery;
          } else {
            cell.text = shared;
            cell.patterns = FamilyPatterns(family, *shared, m, set, options.patterns, options.seed);
          }
          NameSweepCell(cell);
          cells.push_back(std::move(cell));
        }
      }
    }
  }
  return cells;
}

std::vector<double> WorkGuesses(const std::vector<Cell>& cells,
                                const std::vector<Family>& families) {
  std::vector<double> work;
  for (const Cell& cell : cells) {
    const auto family = std::find_if(families.begin(), families.end(), [&](const Family& chosen) {
      return chosen.name == cell.baseFamily;
    });
    work.push_back(WorkGuess(cell, family->worstCase));
  }
  return work;
}
