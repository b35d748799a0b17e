#include "bench/cells/cell.h"

#include <algorithm>
#include <cstring>

#include "reference/reference_search.h"

const char* PatternSetName(PatternSet set) {
  switch (set) {
    case PatternSet::kFound:
      return "found";
    case PatternSet::kAbsent:
      return "absent";
    case PatternSet::kEvery:
      return "every";
  }
  return "";
}

bool Cell::AllAbsent() const {
  return std::all_of(patterns.begin(), patterns.end(),
                     [](const CellPattern& pattern) { return pattern.expected < 0; });
}

double Cell::MeanOccurrences() const {
  if (patterns.empty()) return 0;
  double sum = 0;
  for (const CellPattern& pattern : patterns) sum += pattern.occurrences.count;
  return sum / static_cast<double>(patterns.size());
}

CellPattern PatternIn(const CellText& text, std::string bytes) {
  const std::int32_t expected = ReferenceSearch(
      text.Data(), text.n, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const std::uint64_t searched =
      expected < 0 ? text.n : static_cast<std::uint64_t>(expected) + bytes.size();
  return {std::move(bytes), expected, searched};
}

CellPattern EveryPatternIn(const CellText& text, std::string bytes) {
  CellPattern pattern = PatternIn(text, std::move(bytes));
  pattern.bytesSearched = text.n;
  pattern.occurrences = ReferenceOccurrences(
      text.Data(), text.n, reinterpret_cast<const std::uint8_t*>(pattern.bytes.data()),
      static_cast<std::uint32_t>(pattern.bytes.size()));
  return pattern;
}

void Plant(CellText& text, std::uint32_t every, const std::string& bytes) {
  for (std::uint64_t at = 0; at + bytes.size() <= text.n; at += every) {
    std::memcpy(text.Data() + at, bytes.data(), bytes.size());
  }
}

void Stage(const Cell& cell, std::size_t k) {
  const CellPattern& pattern = cell.patterns[k];
  std::memcpy(cell.text->Data() + cell.text->n, pattern.bytes.data(), pattern.bytes.size());
  if (cell.plantEvery != 0) Plant(*cell.text, cell.plantEvery, pattern.bytes);
}

namespace {

// "BMB2 in rand4, m 64, absent pattern 3": who answered, on which pattern.
std::string Answerer(const char* candidateName, const Cell& cell, std::size_t k) {
  std::string message = std::string(candidateName) + " in " + cell.where;
  if (cell.numberedPatterns) message += " pattern " + std::to_string(k);
  return message;
}

std::string OccurrencesText(const Occurrences& occurrences) {
  return std::to_string(occurrences.count) + " occurrences (offsets' checksum " +
         std::to_string(occurrences.checksum) + ")";
}

}  // namespace

std::string WrongAnswer(const char* candidateName, const Cell& cell, std::size_t k,
                        std::int32_t answer) {
  return Answerer(candidateName, cell, k) + " returned " + std::to_string(answer) + ", expected " +
         std::to_string(cell.patterns[k].expected);
}

std::string WrongAnswer(const char* candidateName, const Cell& cell, std::size_t k,
                        const Answer& answer) {
  if (cell.set != PatternSet::kEvery) return WrongAnswer(candidateName, cell, k, answer.first);
  return Answerer(candidateName, cell, k) + " found " + OccurrencesText(answer.every) +
         ", expected " + OccurrencesText(cell.patterns[k].occurrences);
}

bool Expected(const Cell& cell, std::size_t k, const Answer& answer) {
  return cell.set == PatternSet::kEvery ? answer.every == cell.patterns[k].occurrences
                                        : answer.first == cell.patterns[k].expected;
}

void NameSweepCell(Cell& cell) {
  cell.name = cell.family + "/m" + std::to_string(cell.m) + "/" + PatternSetName(cell.set);
  cell.where = cell.family + ", m " + std::to_string(cell.m) + ", " + PatternSetName(cell.set);
  cell.numberedPatterns = true;
}
