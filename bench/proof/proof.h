// A loaded searcher proved before any cell times it, as the project's own searchers are proved
// by their tests, and in a child process, so that its crash or hang is a line of the report and
// not the end of the run.
//
// The parent (ProveLoadedSearchers) writes the run's cells to a file once and starts this
// program again for each library loaded (--candidate), as `bmcompare --prove-library=FILE ...`.
// The child (ProveLibrary) loads that library alone and calls its plain search, and its
// prepared form when it has one, on:
//   1. the shared case table (reference/search_cases.h) with 0 to 3 filler bytes before and
//      after each text, shortest inputs first;
//   2. random inputs against the reference search, for --proof-seconds (0: none), growing from
//      a few bytes to a kilobyte, small alphabets so that near misses are common;
//   3. every pattern of every cell the library runs in, in the cell's own text.
// Every text lies right against an unreadable page, first below it and then above it, and so
// does every pattern, each in a region of its own made read-only: a read outside the inputs or
// a write to them faults at once. A crash is caught by the child's fault trap
// (platform/fault_trap.h), a call that does not return within --call-bound seconds by its
// watchdog; either writes the input of the moment to the report. A wrong answer is shrunk
// first: bytes are taken off the text and the pattern for as long as the answer stays wrong.
//
// The parent reads the report and, for a fault, says one line (candidate, file, fault, input)
// and leaves the library out of every cell (RecordProof); the other candidates run as usual.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/cells/cell.h"

// The differential search's time per library: with the case table and the cells, about a
// second and a half per library on one core.
inline constexpr double kDefaultProofSeconds = 0.5;
// The longest a call of a loaded searcher may take before it counts as never answering: far
// beyond any search of a cell (a naive search of a 1 MiB text for m = 1024 takes about one).
inline constexpr double kDefaultCallBound = 5;

struct ProofSettings {
  double differentialSeconds = kDefaultProofSeconds;
  double callBound = kDefaultCallBound;
};

// What the proof of every loaded library found: one line per library left out, for bmcompare
// to say (without its name in front). Each library's verdict is recorded with it
// (RecordProof).
struct ProofOutcome {
  std::vector<std::string> faults;
};

// The parent's part: every library of LoadedSearchers() proved in a child on the shared
// inputs and the patterns of `cells`, each that fails left out (RecordProof).
ProofOutcome ProveLoadedSearchers(const std::vector<Cell>& cells, const ProofSettings& settings);

// The child's part: proves the library in `libraryPath` on the inputs in `inputsPath` and
// writes what it found to `reportPath`. Returns the child's exit code; a crash or a hang ends
// the process from the trap or the watchdog instead.
int ProveLibrary(const std::string& libraryPath, const std::string& inputsPath,
                 const std::string& reportPath, const ProofSettings& settings);

// The --help lines about the proof's options.
std::string ProofUsage();
