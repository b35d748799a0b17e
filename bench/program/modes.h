// bmcompare's two modes, which differ only in how they make their cells and which renderer
// they call: the scenarios (bmbench's, or the user's text and patterns) and the sweep.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/cell.h"
#include "bench/measure/paired_cell.h"
#include "bench/measure/results.h"
#include "bench/program/options.h"

// One mode's run: its cells, made once the command line is read, and its renderer.
class ModeRun {
 public:
  virtual ~ModeRun() = default;
  virtual const std::vector<Cell>& cells() const = 0;
  // A guess of what the cell costs each candidate, for the progress line's estimate; 0 for none.
  virtual double WorkOf(const Cell& cell) const = 0;
  virtual void Render(std::ostream& out, const ResultStore& store,
                      const std::vector<Candidate>& candidates) const = 0;
  // How the mode measures in paired rounds (measure/paired_cell.h); null for a mode whose
  // benchmarks are Google Benchmark's repetitions of one candidate at a time.
  virtual const PairedRounds* Paired() const { return nullptr; }
  // Lines for the user before anything runs (bmcompare says each on standard error).
  virtual std::vector<std::string> Warnings() const { return {}; }
};

struct Mode {
  const char* name;  // bmcompare.mode
  // Google Benchmark flags in front of the user's arguments, so that each can be overridden.
  std::vector<const char*> defaultFlags;
  std::string (*usage)();
  // A progress line beside Google Benchmark's console table, which shows progress itself.
  bool progressBesideConsole;
  const char* failedUnits;  // "benchmark(s)": what the last line of a failed run counts
  // The cells and what the result file's context records of them (Refusal for bad input).
  std::unique_ptr<ModeRun> (*make)(const Options& options);
};

const Mode& ScenarioMode();
const Mode& SweepMode();

// The sweep's --benchmark_repetitions, its rounds (--rounds or the default), to put before
// the user's flags; empty when the user gave --benchmark_repetitions, which then sets the
// rounds. Refuses (Refusal) a bad round count.
std::string SweepRepetitionsFlag(const Options& options);

// bmcompare's part of --help: both modes' usage and their default flags, each line at most
// kSummaryWidth wide (report/table_text.h).
std::string HelpText();
