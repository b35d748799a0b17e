/*
 * Stores proof inputs in a binary file and reads them back. The layout is one sequence: the texts,
 * the cells and the crash, each section led by a 64-bit count. Nothing in the file names a field,
 * so the reader must take each one in the writer's order and with its exact type. Both writers
 * fill this same layout and put a zero count for the sections they do not use, which lets one
 * reader serve both.
 */
#include "bench/proof/proof_inputs.h"

#include <deque>
#include <fstream>
#include <map>
#include <utility>

namespace {

// The file is read by the same program that wrote it: its numbers are written as they lie in
// memory.
template <typename Number>
void Put(std::ofstream& out, Number number) {
  // The argument's type sets the width in the file, so the casts at the calls are part of the
  // format.
  out.write(reinterpret_cast<const char*>(&number), sizeof number);
}

void PutBytes(std::ofstream& out, const void* bytes, std::uint64_t size) {
  Put(out, size);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

template <typename Number>
bool Get(std::ifstream& in, Number& number) {
  return static_cast<bool>(in.read(reinterpret_cast<char*>(&number), sizeof number));
}

template <typename Bytes>
bool GetBytes(std::ifstream& in, Bytes& bytes) {
  std::uint64_t size = 0;
  // A length above 4 GiB is refused before resize asks for the memory.
  if (!Get(in, size) || size > (std::uint64_t{1} << 32)) return false;
  bytes.resize(static_cast<std::size_t>(size));
  return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()),
                                                static_cast<std::streamsize>(size)));
}

}  // namespace

bool WriteCrashToShrink(const CrashToShrink& crash, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  Put(out, std::uint64_t{0});  // no texts
  Put(out, std::uint64_t{0});  // no cells
  Put(out, std::uint64_t{1});
  PutBytes(out, crash.text.data(), crash.text.size());
  PutBytes(out, crash.pattern.data(), crash.pattern.size());
  Put(out, static_cast<std::uint8_t>(crash.prepared));
  Put(out, static_cast<std::uint8_t>(crash.againstUpper));
  // Closing flushes what is still buffered, so a write that fails only then also shows in the
  // state returned below.
  out.close();
  return static_cast<bool>(out);
}

bool WriteProofInputs(const std::vector<Cell>& cells, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Each distinct text once. A cell that plants its patterns into its text (cell.h) is written
  // as one cell per pattern, each with the text as staging that pattern leaves it.
  struct Written {
    const Cell* cell;
    std::size_t pattern;  // the one pattern of a planted cell; kAll for every pattern
    std::uint32_t text;
  };
  constexpr std::size_t kAll = static_cast<std::size_t>(-1);
  std::map<const CellText*, std::uint32_t> textIndex;
  std::vector<std::pair<const std::uint8_t*, std::uint32_t>> texts;  // bytes and length
  // texts only points into these copies, so they must live until the texts are written.
  std::deque<std::vector<std::uint8_t>> stagedCopies;  // the planted cells' texts, one a pattern
  std::vector<Written> written;
  for (const Cell& cell : cells) {
    if (cell.plantEvery != 0) {
      for (std::size_t k = 0; k < cell.patterns.size(); ++k) {
        // The bytes are copied right after staging, before the next pattern is staged into the
        // same text.
        Stage(cell, k);
        const std::uint8_t* const bytes = cell.text->Data();
        stagedCopies.emplace_back(bytes, bytes + cell.text->n);
        // The size before the append is the index this copy is about to get.
        written.push_back({&cell, k, static_cast<std::uint32_t>(texts.size())});
        texts.emplace_back(stagedCopies.back().data(), cell.text->n);
      }
      continue;
    }
    // For a text already seen, emplace changes nothing and known->second is the index it got the
    // first time. The key is the object's address, so equal bytes in two CellText objects are
    // written twice.
    const auto [known, added] =
        textIndex.emplace(cell.text.get(), static_cast<std::uint32_t>(texts.size()));
    if (added) texts.emplace_back(cell.text->Data(), cell.text->n);
    written.push_back({&cell, kAll, known->second});
  }
  Put(out, static_cast<std::uint64_t>(texts.size()));
  for (const auto& [bytes, length] : texts) PutBytes(out, bytes, length);
  Put(out, static_cast<std::uint64_t>(written.size()));
  for (const Written& entry : written) {
    const Cell& cell = *entry.cell;
    PutBytes(out, cell.name.data(), cell.name.size());
    Put(out, entry.text);
    Put(out, cell.m);
    // Pattern 2 of a planted cell gives first 2 and end 3, a count of 1; kAll with five patterns
    // gives 0 and 5.
    const std::size_t first = entry.pattern == kAll ? 0 : entry.pattern;
    const std::size_t end = entry.pattern == kAll ? cell.patterns.size() : entry.pattern + 1;
    Put(out, static_cast<std::uint64_t>(end - first));
    for (std::size_t k = first; k < end; ++k) {
      PutBytes(out, cell.patterns[k].bytes.data(), cell.patterns[k].bytes.size());
      Put(out, cell.patterns[k].expected);
    }
  }
  Put(out, std::uint64_t{0});  // no crash to shrink
  out.close();
  return static_cast<bool>(out);
}

// On false, inputs may be partly filled and should not be used; ProveLibrary gives up then.
bool ReadProofInputs(const std::string& path, ProofInputs& inputs) {
  std::ifstream in(path, std::ios::binary);
  std::uint64_t count = 0;
  if (!Get(in, count)) return false;
  inputs.texts.resize(static_cast<std::size_t>(count));
  for (std::vector<std::uint8_t>& text : inputs.texts) {
    if (!GetBytes(in, text)) return false;
  }
  if (!Get(in, count)) return false;
  inputs.cells.resize(static_cast<std::size_t>(count));
  for (ProofCell& cell : inputs.cells) {
    std::uint64_t patterns = 0;
    // The index is compared only after it was read, since || stops at the first failure.
    // ProveCells relies on this check when it indexes the texts by cell.text.
    if (!GetBytes(in, cell.name) || !Get(in, cell.text) || !Get(in, cell.m) || !Get(in, patterns) ||
        cell.text >= inputs.texts.size()) {
      return false;
    }
    cell.patterns.resize(static_cast<std::size_t>(patterns));
    for (CellPattern& pattern : cell.patterns) {
      if (!GetBytes(in, pattern.bytes) || !Get(in, pattern.expected)) return false;
    }
  }
  std::uint64_t crash = 0;
  if (!Get(in, crash)) return false;
  CrashToShrink& shrink = inputs.crash;
  shrink.present = crash != 0;
  if (!shrink.present) return true;
  // The flags are read as the bytes the writer put and then compared with 0, so that no other byte
  // value lands in a bool.
  std::uint8_t prepared = 0;
  std::uint8_t againstUpper = 0;
  if (!GetBytes(in, shrink.text) || !GetBytes(in, shrink.pattern) || !Get(in, prepared) ||
      !Get(in, againstUpper)) {
    return false;
  }
  shrink.prepared = prepared != 0;
  shrink.againstUpper = againstUpper != 0;
  return true;
}
