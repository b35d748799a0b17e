#include "bench/cells/cell.h"

#include <algorithm>
#include <cstring>

#include "reference/reference_search.h"

const char* PatternSetName(PatternSet set) {
  return set == PatternSet::kFound ? "found" : "absent";
}

bool Cell::AllAbsent() const {
  return std::all_of(patterns.begin(), patterns.end(),
                     [](const CellPattern& pattern) { return pattern.expected < 0; });
}

CellPattern PatternIn(const CellText& text, std::string bytes) {
  const std::int32_t expected = ReferenceSearch(
      text.Data(), text.n, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const std::uint64_t searched =
      expected < 0 ? text.n : static_cast<std::uint64_t>(expected) + bytes.size();
  return {std::move(bytes), expected, searched};
}

void Stage(const Cell& cell, std::size_t k) {
  const CellPattern& pattern = cell.patterns[k];
  std::memcpy(cell.text->Data() + cell.text->n, pattern.bytes.data(), pattern.bytes.size());
}

std::string WrongAnswer(const char* candidateName, const Cell& cell, std::size_t k,
                        std::int32_t answer) {
  std::string message = std::string(candidateName) + " in " + cell.where;
  if (cell.numberedPatterns) message += " pattern " + std::to_string(k);
  return message + " returned " + std::to_string(answer) + ", expected " +
         std::to_string(cell.patterns[k].expected);
}

void NameSweepCell(Cell& cell) {
  cell.name = cell.family + "/m" + std::to_string(cell.m) + "/" + PatternSetName(cell.set);
  cell.where = cell.family + ", m " + std::to_string(cell.m) + ", " + PatternSetName(cell.set);
  cell.numberedPatterns = true;
}
