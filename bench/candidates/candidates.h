// Everything bmcompare times, one row per candidate: bmbench's routines (built from kRoutines),
// the textbook search of each routine's class, the bare skip chain of each class, and what the
// standard library and the C library offer. A row says what the candidate is and how it gets
// ready for a cell (prepared_search.h); the one timed loop (measure/timed_loop.h) does the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/candidates/prepared_search.h"
#include "bench/cells/cell.h"
#include "peers/peers.h"
#include "search/routines.h"

// What a candidate is, as --list and the result file's bmcompare.kinds say it.
enum class CandidateKind : std::uint8_t {
  kRoutine,   // one of bmbench's routines (kRoutines)
  kTextbook,  // the textbook search of a routine's class
  kLeader,    // a searcher from the field's literature, among the fastest known
  kLibrary,   // what the standard library or the C library offers
  kFloor,     // moves without compares (a skip chain) or a bare scan: a bound, not a search
  kLoaded,    // a searcher loaded at run time (--candidate)
};

// "routine", "textbook", "leader", "library", "floor", "loaded".
const char* KindName(CandidateKind kind);

// The candidate made ready for a cell; `context` is the row's own.
using PrepareSearch = std::unique_ptr<PreparedSearch> (*)(const Cell& cell, const void* context);

// A candidate's prepared state for a pattern of m bytes: its tables and whatever it allocates,
// `constant` + `perPatternByte`·m bytes, and where it lives. A null `where`: unknown, a library's
// own state that the program cannot see.
struct StateSize {
  std::uint64_t constant = 0;
  std::uint64_t perPatternByte = 0;
  const char* where = nullptr;
};

// "1024", "2088 + 8m", or "unknown".
std::string StateSizeText(const StateSize& state);

struct Candidate {
  const char* name;  // in benchmark names and the summary, at most 23 characters; no ',' or '='
  CandidateKind kind;
  // The textbook search it is measured against in the summary's class table; null for none.
  const char* classBaseline;
  // Shorter patterns get an answer fixed by the candidate's contract (BMBinS's -2 below two
  // bytes), not a search result: such a pairing is not applicable rather than wrong.
  std::uint32_t shortestPattern;
  // kAlwaysMinusOne (the floors): measured only in cells whose every pattern is absent, where
  // -1 is the right answer.
  SearchAnswer answer;
  // For the textbook searches and the skip chains, whose windows are those of their class's
  // moves: reported as the "windows" counter, so ticks per window can be read off.
  std::optional<ShiftRule> windowsOf;
  // Built per call (PerCall) or once outside the timing (Prebuilt) is the row's choice here.
  PrepareSearch prepare;
  // Its prepared state's size, for --list and the result file.
  StateSize state{};
  // What `prepare` is given: a RuntimeSearcher for ThroughPointers, else nothing.
  const void* context = nullptr;
  // A vector search (peers.h's row says so): set against the routines in the crossover rows.
  bool vectorSearch = false;
};

// The longest candidate name, the width of the tables' first column.
inline constexpr std::size_t kLongestCandidateName = 23;

inline constexpr char kHorspoolName[] = "horspool";
inline constexpr char kQuickSearchName[] = "quick_search";
// Every ratio in the scenario summary is to this candidate.
inline constexpr char kReferenceName[] = "std::bmh_per_call";

// In summary order: the routines, their class baselines, the skip chains, the libraries, then
// ExtraCandidates().
const std::vector<Candidate>& Candidates();

// The candidate of that name in `candidates`. A miss is a fault in the candidate table (a class
// baseline or the reference misspelt), never something to show as missing: it throws
// std::logic_error naming the candidate.
const Candidate& CandidateNamed(const std::vector<Candidate>& candidates, std::string_view name);

// Candidates that exist only in a test build, appended to Candidates(). This is a link-time
// seam: the program a user runs links bench/candidates/no_extra_candidates.cpp, which defines it
// to return none, and only a test executable built from the same library links a tests/ source
// that returns deliberately wrong or counting candidates instead, so that a test can watch a
// result check fail and the exit code that follows. No flag, setting or input of the real
// program adds one.
std::vector<Candidate> ExtraCandidates();

// The context keys of a result file that say what ran (tools/bmplot reads them):
// bmcompare.mode (`mode`: "scenarios" or "sweep"), bmcompare.routines (kRoutines' names),
// bmcompare.chains (the skip chains among `candidates`), bmcompare.candidates (every candidate,
// in summary order), bmcompare.kinds ("name=kind" pairs) and bmcompare.classes
// ("routine=class search" pairs), each list comma-separated.
void AddCandidateContext(const char* mode, const std::vector<Candidate>& candidates);

// Whether the candidate runs in the cell: the cell has patterns, they are long enough for the
// candidate's contract, and a skip chain only where every pattern is absent.
bool RunsIn(const Candidate& candidate, const Cell& cell);

// "BMB2/rand4/m64/absent", "BMB2/middle".
std::string BenchmarkName(const Candidate& candidate, const Cell& cell);
