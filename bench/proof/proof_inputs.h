// The cells' texts and patterns as the proof's child reads them: written once by the parent
// into a file, so that the child need not make the cells again (the default sweep's take
// seconds to make).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/cells/cell.h"

struct ProofCell {
  std::string name;        // the cell's benchmark-name part: "english/m256/found"
  std::uint32_t text = 0;  // its text's index in ProofInputs::texts
  std::uint32_t m = 0;
  std::vector<CellPattern> patterns;
};

// An input that crashed, for a child that looks for a smaller one that crashes too.
struct CrashToShrink {
  bool present = false;
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> pattern;
  bool prepared = false;  // the form that crashed: the prepared one, or bmcompare_search
  bool againstUpper = false;
};

struct ProofInputs {
  std::vector<std::vector<std::uint8_t>> texts;
  std::vector<ProofCell> cells;
  CrashToShrink crash;
};

// Writes the cells (each distinct text once) to `path`; false when the file cannot be written.
bool WriteProofInputs(const std::vector<Cell>& cells, const std::string& path);

// Writes the one input to shrink, and no cells; false when the file cannot be written.
bool WriteCrashToShrink(const CrashToShrink& crash, const std::string& path);

// Reads what WriteProofInputs or WriteCrashToShrink wrote; false for a file that is not one.
bool ReadProofInputs(const std::string& path, ProofInputs& inputs);
