#include "bench/proof/proof_inputs.h"

#include <fstream>
#include <map>

namespace {

// The file is read by the same program that wrote it: its numbers are written as they lie in
// memory.
template <typename Number>
void Put(std::ofstream& out, Number number) {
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
  out.close();
  return static_cast<bool>(out);
}

bool WriteProofInputs(const std::vector<Cell>& cells, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::map<const CellText*, std::uint32_t> textIndex;
  std::vector<const CellText*> texts;
  for (const Cell& cell : cells) {
    if (textIndex.emplace(cell.text.get(), static_cast<std::uint32_t>(texts.size())).second) {
      texts.push_back(cell.text.get());
    }
  }
  Put(out, static_cast<std::uint64_t>(texts.size()));
  for (const CellText* text : texts) PutBytes(out, text->Data(), text->n);
  Put(out, static_cast<std::uint64_t>(cells.size()));
  for (const Cell& cell : cells) {
    PutBytes(out, cell.name.data(), cell.name.size());
    Put(out, textIndex.at(cell.text.get()));
    Put(out, cell.m);
    Put(out, static_cast<std::uint64_t>(cell.patterns.size()));
    for (const CellPattern& pattern : cell.patterns) {
      PutBytes(out, pattern.bytes.data(), pattern.bytes.size());
      Put(out, pattern.expected);
    }
  }
  Put(out, std::uint64_t{0});  // no crash to shrink
  out.close();
  return static_cast<bool>(out);
}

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
