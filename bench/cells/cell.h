// The one thing bmcompare measures: a cell, a text and K patterns, each pattern with the answer
// the reference search gives and the bytes any correct search must look at. bmbench's scenarios
// are cells of one pattern each (scenarios.h), the user's --text and patterns a cell per pattern,
// and every cell of the sweep (family × m × set, families.h) holds K patterns of length m.
//
// Every text is laid out as bmbench's fixture is, so that every candidate's contract holds in
// every cell: one block holding the text, then room for the longest pattern's copy, then at
// least one spare byte (BMFen reads the byte after the pattern). A pattern is staged into that
// room before it is searched; the routines take the text's length from n and the pattern from
// its copy, and BMFen takes the text's end from the copy's address.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "reference/occurrences.h"

enum class PatternSet : std::uint8_t {
  kFound,   // every pattern occurs: the search stops at the first occurrence
  kAbsent,  // no pattern occurs: the search looks at all of the text
  // every pattern occurs, and every occurrence is found, each search starting one byte after
  // the last occurrence (reference/occurrences.h): the search looks at all of the text
  kEvery,
};

const char* PatternSetName(PatternSet set);

// The sets in the order the summaries show them: absent first, the throughput figure; then
// found, and every occurrence.
inline constexpr PatternSet kSummarySetOrder[] = {PatternSet::kAbsent, PatternSet::kFound,
                                                  PatternSet::kEvery};

struct CellPattern {
  std::string bytes;
  std::int32_t expected;  // the first occurrence, by the reference search; -1 for none
  // What any correct search must look at: up to the end of the first occurrence, or the text
  // (all of it in the every-occurrence set).
  std::uint64_t bytesSearched;
  // In the every-occurrence set, every occurrence by the reference search; else none.
  Occurrences occurrences{};
};

// Storage that starts on a page: a text whose block is made here lies at the same place in a
// page in every run, whatever the program allocated before it. The counted measure needs that:
// cache sets are picked by the address within a page, and the C library's compares take a path
// by their operands' alignment, so a text at another offset counts other misses and even other
// instructions (hash_q moved by 70 instructions a call with the allocations before its cells).
inline constexpr std::size_t kTextAlignment = 4096;

template <typename Value>
struct PageAligned {
  using value_type = Value;
  PageAligned() = default;
  template <typename Other>
  PageAligned(const PageAligned<Other>&) {}
  Value* allocate(std::size_t count) {
    return static_cast<Value*>(
        ::operator new (count * sizeof(Value), std::align_val_t{kTextAlignment}));
  }
  void deallocate(Value* values, std::size_t) {
    ::operator delete (values, std::align_val_t{kTextAlignment});
  }
  template <typename Other>
  bool operator==(const PageAligned<Other>&) const {
    return true;
  }
};

using TextBlock = std::vector<std::uint8_t, PageAligned<std::uint8_t>>;

// A text in block layout: `n` bytes of text, then room for the longest pattern searched in it,
// then the spare byte.
struct CellText {
  TextBlock block;                // the bytes, unless `fixed` points at a block of its own
  std::uint8_t* fixed = nullptr;  // bmbench's FixtureBlock, for its scenarios
  std::uint32_t n = 0;

  std::uint8_t* Data() { return fixed != nullptr ? fixed : block.data(); }
  const std::uint8_t* Data() const { return fixed != nullptr ? fixed : block.data(); }
};

struct Cell {
  std::string name;   // its part of the benchmark names: "middle", "p1", "rand4/m64/absent"
  std::string where;  // in messages: "middle", "rand4, m 64, absent"
  bool numberedPatterns = false;  // messages name the pattern by its index in the set
  std::string family;             // the sweep's family; empty elsewhere
  std::uint32_t m = 0;            // the length of every pattern of the cell
  PatternSet set = PatternSet::kFound;
  std::shared_ptr<CellText> text;     // shared by the cells whose text is one
  std::vector<CellPattern> patterns;  // empty when the set has no pattern of this length: n/a
  // The textbook searches' and the skip chains' "windows" counter: cells of one pattern.
  bool countWindows = false;
  // Per candidate and pattern, the calls of a timed span, found in the candidate's first run
  // (repetition) in the cell and kept for the others.
  mutable std::map<std::string, std::vector<std::uint64_t>> callsPerSpan{};
  // On the sweep's text-size axis (--text-sizes): the family's own name and the size its text
  // was made to, `family` being "NAME@SIZE"; otherwise `family` and 0.
  std::string baseFamily{};
  std::uint64_t axisSize = 0;
  // Where a family plants its patterns into the text (a controlled density of occurrences):
  // every `plantEvery` bytes from offset 0, pattern k written there when it is staged; 0: none.
  std::uint32_t plantEvery = 0;

  bool LongerThanText() const { return m > text->n; }
  // Every pattern absent: where a skip chain, which answers -1 whatever it reads, is right.
  bool AllAbsent() const;
  // The every-occurrence set's occurrences of a pattern, the mean over its K patterns; 0 in
  // the other sets.
  double MeanOccurrences() const;
};

// A pattern of the text, its expected answer from the reference search.
CellPattern PatternIn(const CellText& text, std::string bytes);

// The pattern of the every-occurrence set: its first occurrence and every occurrence, by the
// reference search.
CellPattern EveryPatternIn(const CellText& text, std::string bytes);

// Writes the pattern into the text at offset 0 and every `every` bytes after it, as far as the
// text holds it whole.
void Plant(CellText& text, std::uint32_t every, const std::string& bytes);

// Copies pattern k behind the text, where every candidate reads it, and where the cell plants
// its patterns, to every planted place. Outside any timing.
void Stage(const Cell& cell, std::size_t k);

// A search's answer on a pattern of a cell: the first occurrence in the found and absent sets,
// every occurrence (its count and checksum) in the every-occurrence set.
struct Answer {
  std::int32_t first = 0;
  Occurrences every{};
};

// Whether the answer is the cell's for pattern k, in the cell's set.
bool Expected(const Cell& cell, std::size_t k, const Answer& answer);

// The one message of a wrong answer: candidate, cell, pattern (in a set), answer, expected.
std::string WrongAnswer(const char* candidateName, const Cell& cell, std::size_t k,
                        std::int32_t answer);
// The same for the cell's set: the first occurrence, or the occurrences found and the offsets'
// checksum.
std::string WrongAnswer(const char* candidateName, const Cell& cell, std::size_t k,
                        const Answer& answer);

// A sweep cell's name and place: "rand4/m64/absent" and "rand4, m 64, absent".
void NameSweepCell(Cell& cell);
