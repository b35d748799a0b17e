// The sweep's summary as data, computed once from the result store: every figure, fastest
// search, class ratio, mark, rank and crossover the summary shows. The terminal's tables
// (sweep_summary.h) and the summary file (summary_file.h) only render it, so that the two, and
// the page and the figures drawn from the file, can never tell a run two ways.
//
// A new figure of the summary is a field here, set in ComputeSweepSummary, and a line in each
// renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"
#include "bench/cells/cell.h"
#include "bench/measure/paired_rounds.h"
#include "bench/measure/results.h"
#include "bench/measure/tick_length.h"
#include "bench/report/table_text.h"

// The marks are table_text.h's; the summary file writes them as one-character strings, "" for
// none.

// How the crossover rows' legend names the vector searches (the candidates whose row says they
// are one: Candidate::vectorSearch), which read every byte and skip none.
inline constexpr char kVectorSearchPrefix[] = "simd_pair";

// Why an entry of a table holds no figure, as the tables say it.
enum class Entry : std::uint8_t {
  kFigure,         // measured: the figure stands there
  kNotApplicable,  // "n/a": the candidate does not run in the cell
  kFailed,         // "FAILED": a wrong result
  kNotRun,         // "-": filtered out, or (a ratio) its class search has no figure
};

// The text a table shows for an entry without a figure: "n/a", "FAILED" or "-".
const char* EntryText(Entry entry);

// What the summary says a candidate is, from its row: the roles every reader takes from here
// rather than from its name.
struct CandidateRoles {
  bool search = false;                // ranked and marked: a search a user could pick
  bool floor = false;                 // a bound, not a search: never marked, never ranked
  bool vectorSearch = false;          // set against the routines in the crossover rows
  bool routine = false;               // one of bmbench's routines
  const char* classSearch = nullptr;  // the textbook search it is measured against, or null
};

CandidateRoles RolesOf(const Candidate& candidate);

// One candidate in one cell.
struct CellFigure {
  Entry entry = Entry::kNotApplicable;
  double ticksPerByte = 0;
  double ticks = 0;
  bool fastest = false;  // a search whose ticks are the cell's least (ties all marked)
  // Some pattern's spans fell short of their length after every new calibration
  // (timed_loop.h): the figure carries the counter reads' noise, shown with the noise mark.
  bool shortSpans = false;
};

// One candidate's ticks over its class search's in one cell, round by round.
struct ClassRatio {
  Entry entry = Entry::kNotApplicable;
  Spread ratio;
  char mark = kNoMark;  // kSlowerMark, kUndecidedMark, kNoiseMark or kNoMark
};

struct CellSummary {
  const Cell* cell = nullptr;
  std::vector<CellFigure> figures;  // one per candidate, in the candidates' order
  std::vector<ClassRatio> classes;  // one per candidate; kNotApplicable without a class search
  std::int32_t fastest = -1;        // the index of the cell's fastest search; -1 for none
  // The every-occurrence set: the bytes of text per occurrence of its patterns; 0 elsewhere.
  double bytesPerOccurrence = 0;
  std::int32_t fastestRoutine = -1;  // the index of the cell's fastest routine; -1 for none
  double routineOverFastest = 0;     // its ticks over the fastest search's (1: a routine won)
};

// One family's cells of one set, by m, in run order: one family table and one class table.
struct CellGroup {
  std::string family;
  PatternSet set = PatternSet::kAbsent;
  std::vector<std::size_t> cells;       // indices into SweepSummary::cells
  std::vector<std::size_t> figureRows;  // the candidates the family table shows
  std::vector<std::size_t> classRows;   // the candidates the class table shows
};

struct RankRow {
  std::size_t candidate = 0;
  double geometricMean = 0;  // of the round-by-round ratio to each cell's fastest search
  std::uint32_t won = 0;
  std::uint32_t cells = 0;
};

enum class Crossover : std::uint8_t {
  kFrom,       // the routine beats the vector search from `m` on
  kNone,       // "none": the vector search wins at the longest m
  kNoMeeting,  // "-": no m has figures of both
};

// What the crossover rows say without a length: "none" or "-".
const char* CrossoverText(Crossover state);

// Per family and set, where skipping starts to beat scanning.
struct CrossoverRow {
  std::string family;
  PatternSet set = PatternSet::kAbsent;
  Crossover state = Crossover::kNoMeeting;
  std::uint32_t m = 0;           // kFrom only: the smallest such m
  std::size_t routine = 0;       // kFrom only: the fastest routine there
  std::size_t vectorSearch = 0;  // kFrom only: the fastest vector search there
  double ratio = 0;              // kFrom only: the routine's ticks over the vector search's
};

// What an occurrence costs each search, read off the every-occurrence cells of the two planted
// densities (families.h, PlantedEvery): per m, the difference of a search's ticks per byte in
// the dense cell and the sparse one over the difference of their occurrences per byte. A
// search's cost per byte of text is the same in both, as their texts are random bytes alike,
// and cancels out; what is left is what the search pays when it meets an occurrence and starts
// again after it, its call included (and a table built in every call).
struct MatchCostRow {
  std::size_t candidate = 0;
  std::vector<double> ticks;  // per length of MatchCosts; NaN where a cell has no figure
};
struct MatchCosts {
  bool shown = false;  // the run has every-occurrence cells of two planted densities
  std::string dense;   // the two families, by their bytes per occurrence
  std::string sparse;
  double denseBytes = 0;  // bytes per occurrence, the mean over the lengths
  double sparseBytes = 0;
  std::vector<std::uint32_t> lengths;
  std::vector<MatchCostRow> rows;  // the searches, in the candidates' order
};

// What the class ratios' marks came to.
struct NoiseTally {
  std::uint32_t ratios = 0;
  std::uint32_t noisy = 0;  // marked ~ or ?
  double medianReach = 0;   // the median over the ratios of the farther bound's distance
                            // from the median, a fraction of it
  double confidence = kMedianConfidence;  // how sure the least sure of the ratios' bounds over
                                          // rounds is (MedianBoundConfidence)
  bool noisyRun = false;  // more than kNoisyRunShare of the ratios noisy: the advice line
};

// More than this share of the class ratios marked noisy or undecided: the run was noisy.
inline constexpr double kNoisyRunShare = 0.5;

struct SweepSummary {
  const std::vector<Candidate>* candidates = nullptr;
  std::vector<CandidateRoles> roles;  // one per candidate
  std::vector<CellSummary> cells;     // in the run's order
  std::vector<CellGroup> groups;      // family by family in run order, absent, found, every
  std::vector<RankRow> ranks;         // fastest first
  std::uint32_t rankedCells = 0;      // the cells with a measured search
  bool crossoverShown = false;        // the run has a routine and a vector search
  std::vector<CrossoverRow> crossovers;
  MatchCosts matchCosts;
  NoiseTally noise;
  TickLength tick;
  // A counted run (the store's Counted()): its figures are the cost model's estimate, counted
  // by `countedBackend`, from `costModel`.
  bool counted = false;
  std::string countedBackend;
  std::string costModel;
};

SweepSummary ComputeSweepSummary(const ResultStore& store, const std::vector<Candidate>& candidates,
                                 const std::vector<Cell>& cells, const TickLength& tick);
