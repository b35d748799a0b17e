#include "bench/cells/scenarios.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "bench/cells/limits.h"
#include "bench/common/read_file.h"
#include "bench/common/refusal.h"
#include "driver/fixture.h"

namespace {

Cell ScenarioCell(std::string name, std::shared_ptr<CellText> text, CellPattern pattern) {
  Cell cell;
  cell.where = name;
  cell.name = std::move(name);
  cell.m = static_cast<std::uint32_t>(pattern.bytes.size());
  cell.set = pattern.expected < 0 ? PatternSet::kAbsent : PatternSet::kFound;
  cell.text = std::move(text);
  cell.patterns.push_back(std::move(pattern));
  cell.countWindows = true;
  return cell;
}

}  // namespace

ScenarioCells FixtureCells() {
  auto text = std::make_shared<CellText>();
  text->fixed = FixtureBlock;
  text->n = static_cast<std::uint32_t>(kCorpusSize);
  ScenarioCells set;
  for (const Scenario& row : kScenarios) {
    CellPattern pattern = PatternIn(*text, row.phrase);
    // The fixture knows its answers; the reference search must agree.
    if (pattern.expected != row.expected) {
      throw std::logic_error(
          std::string("the reference search disagrees with bmbench's fixture in ") + row.name);
    }
    set.cells.push_back(ScenarioCell(row.name, text, std::move(pattern)));
  }
  return set;
}

ScenarioCells ScenarioCellsFor(bool haveText, const std::string& textPath,
                               const std::vector<PatternSource>& sources, bool every) {
  if (every && !haveText) {
    throw Refusal("--every needs --text FILE and a --pattern: the occurrences to count");
  }
  if (!haveText && sources.empty()) return FixtureCells();
  if (!haveText) throw Refusal("--pattern needs --text FILE: the text to search");
  if (sources.empty())
    throw Refusal("--text needs at least one --pattern TEXT or --pattern-file FILE");

  ScenarioCells set;
  set.textSource = textPath;
  auto text = std::make_shared<CellText>();
  std::vector<std::string> patterns;
  try {
    // The patterns first: the longest of them decides how long the text may be.
    std::uint64_t longestPattern = 0;
    for (const PatternSource& source : sources) {
      if (source.fromFile) {
        std::vector<std::uint8_t> bytes;
        ReadBytes(source.value, "pattern file", kLongestText, kLimitReason, bytes);
        patterns.emplace_back(bytes.begin(), bytes.end());
      } else {
        patterns.push_back(source.value);
      }
      longestPattern = std::max<std::uint64_t>(longestPattern, patterns.back().size());
    }
    std::string reason = kLimitReason;
    if (longestPattern > 1) {
      reason += " beside a pattern of ";
      reason += std::to_string(longestPattern);
      reason += " bytes";
    }
    std::vector<std::uint8_t> bytes;
    ReadBytes(textPath, "text file", LongestTextBeside(longestPattern), reason, bytes);
    text->block.assign(bytes.begin(), bytes.end());
    text->n = static_cast<std::uint32_t>(text->block.size());
    // Within kLongestBlock, so the sum fits a 32-bit size_t too.
    text->block.resize(static_cast<std::size_t>(text->n + longestPattern + kSpareBytes));
  } catch (const std::bad_alloc&) {
    throw Refusal("not enough memory to hold text file " + Quoted(textPath));
  }
  for (std::size_t index = 0; index < patterns.size(); ++index) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "p" + std::string.
    std::string name = "p";
    name += std::to_string(index + 1);
    if (!every) {
      set.cells.push_back(ScenarioCell(std::move(name), text, PatternIn(*text, patterns[index])));
      continue;
    }
    Cell cell = ScenarioCell(std::move(name), text, EveryPatternIn(*text, patterns[index]));
    cell.set = PatternSet::kEvery;
    // The windows counter follows a search to its first occurrence only.
    cell.countWindows = false;
    set.cells.push_back(std::move(cell));
  }
  return set;
}
