#include "bench/candidates.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/c_library.h"
#include "bench/std_library.h"
#include "bench/timed_call.h"
#include "peers/peers.h"
#include "peers/windows_visited.h"
#include "search/routines.h"
#include "search/shift_table.h"

namespace {

// A standard searcher constructed once, outside the timing.
template <typename Searcher>
void TimePrebuilt(benchmark::State& state, const Workload& workload, const char* candidateName) {
  Stage(workload);
  const Searcher searcher(workload.patternSlot, workload.patternSlot + workload.m);
  const std::uint8_t* const text = workload.text;
  const std::uint32_t n = workload.n;
  CheckAndTime(state, workload, candidateName, [&] { return SearchPrebuilt(searcher, text, n); });
}

// The same searcher in a sweep cell: built once per pattern, before any timing, on the pattern's
// own bytes.
template <typename Searcher>
void SweepPrebuilt(benchmark::State& state, const SweepCell& cell, const char* candidateName) {
  std::vector<Searcher> searchers;
  searchers.reserve(cell.patterns.size());
  for (const SweepPattern& pattern : cell.patterns) {
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(pattern.bytes.data());
    searchers.emplace_back(bytes, bytes + pattern.bytes.size());
  }
  const std::uint8_t* const text = cell.text->block.data();
  const std::uint32_t n = cell.text->n;
  TimeSweepCell(state, cell, candidateName, [&](std::size_t k) {
    const Searcher& searcher = searchers[k];
    return [&searcher, text, n] { return SearchPrebuilt(searcher, text, n); };
  });
}

constexpr const char* BaselineOf(ShiftRule rule) {
  return rule == ShiftRule::kHorspool ? kHorspoolName : kQuickSearchName;
}

// Short names for the table's columns.
constexpr Scope kAll = Scope::kEveryScenario;
constexpr Scope kNotFound = Scope::kNotFoundOnly;
constexpr std::optional<ShiftRule> kHorspoolWindows = ShiftRule::kHorspool;
constexpr std::optional<ShiftRule> kQuickSearchWindows = ShiftRule::kQuickSearch;
constexpr std::optional<ShiftRule> kNoCount = std::nullopt;

// The prepared state of the searches written here, routines and peers alike: one shift table
// (search/shift_table.h), built by every call. BMBinS and BMB2, the routines of the Horspool
// rule, share the static SharedShiftTable; every other one builds its table in its call's frame.
constexpr StateSize kStaticTable = {sizeof(ShiftTable), 0,
                                    "static shift table, BMBinS's and BMB2's"};
constexpr StateSize kFrameTable = {sizeof(ShiftTable), 0, "shift table in the call's frame"};

template <std::uint32_t R>
constexpr Candidate RoutineCandidate() {
  constexpr RoutineInfo routine = kRoutines[R];
  constexpr const char* baseline = BaselineOf(routine.shiftRule);
  return {routine.name,
          CandidateKind::kRoutine,
          baseline,
          routine.shortestPattern,
          kAll,
          &TimeCall<routine.call>,
          kNoCount,
          &SweepCall<routine.call>,
          routine.shiftRule == ShiftRule::kHorspool ? kStaticTable : kFrameTable};
}

template <std::uint32_t... R>
std::vector<Candidate> RoutineCandidates(std::integer_sequence<std::uint32_t, R...>) {
  return {RoutineCandidate<R>()...};
}

// "bmh" and "bm" stand for std::boyer_moore_horspool_searcher and std::boyer_moore_searcher;
// "per_call" builds the searcher inside every timed call, "prebuilt" once outside the timing.
constexpr CandidateKind kTextbook = CandidateKind::kTextbook;
constexpr CandidateKind kFloor = CandidateKind::kFloor;
constexpr CandidateKind kLibrary = CandidateKind::kLibrary;
// The standard searchers: the object itself, whose size the compiler knows, and for the
// Boyer-Moore searcher a table of one difference_type per pattern byte on the heap (measured
// with libstdc++ 12, on x86-64 and 32-bit x86 alike: its allocations by pattern length). The
// per_call candidates build the same state inside every call.
constexpr StateSize kStdHorspoolState = {sizeof(HorspoolSearcher), 0, "searcher, table inside"};
constexpr StateSize kStdBoyerMooreState = {sizeof(BoyerMooreSearcher), sizeof(std::ptrdiff_t),
                                           "searcher + heap table of m"};
constexpr StateSize kNoState = {0, 0, "no table, nothing allocated"};
constexpr Candidate kOthers[] = {
    {kHorspoolName, kTextbook, nullptr, 1, kAll, &TimeCall<HorspoolSearch>, kHorspoolWindows,
     &SweepCall<HorspoolSearch>, kFrameTable},
    {kQuickSearchName, kTextbook, nullptr, 1, kAll, &TimeCall<QuickSearch>, kQuickSearchWindows,
     &SweepCall<QuickSearch>, kFrameTable},
    {"skip_chain_horspool", kFloor, kHorspoolName, 1, kNotFound, &TimeCall<HorspoolSkipChain>,
     kHorspoolWindows, &SweepCall<HorspoolSkipChain>, kFrameTable},
    {"skip_chain_quick_search", kFloor, kQuickSearchName, 1, kNotFound,
     &TimeCall<QuickSearchSkipChain>, kQuickSearchWindows, &SweepCall<QuickSearchSkipChain>,
     kFrameTable},
    {kReferenceName, kLibrary, nullptr, 1, kAll, &TimeCall<StdHorspoolPerCall>, kNoCount,
     &SweepCall<StdHorspoolPerCall>, kStdHorspoolState},
    {"std::bmh_prebuilt", kLibrary, nullptr, 1, kAll, &TimePrebuilt<HorspoolSearcher>, kNoCount,
     &SweepPrebuilt<HorspoolSearcher>, kStdHorspoolState},
    {"std::bm_per_call", kLibrary, nullptr, 1, kAll, &TimeCall<StdBoyerMoorePerCall>, kNoCount,
     &SweepCall<StdBoyerMoorePerCall>, kStdBoyerMooreState},
    {"std::bm_prebuilt", kLibrary, nullptr, 1, kAll, &TimePrebuilt<BoyerMooreSearcher>, kNoCount,
     &SweepPrebuilt<BoyerMooreSearcher>, kStdBoyerMooreState},
    {"std::search", kLibrary, nullptr, 1, kAll, &TimeCall<StdSearch>, kNoCount,
     &SweepCall<StdSearch>, kNoState},
    {"string_view::find",
     kLibrary,
     nullptr,
     1,
     kAll,
     &TimeCall<StringViewFind>,
     kNoCount,
     &SweepCall<StringViewFind>,
     {0, 0, "nothing allocated"}},
};

}  // namespace

std::string StateSizeText(const StateSize& state) {
  if (state.where == nullptr) return "unknown";
  std::string text = std::to_string(state.constant);
  if (state.perPatternByte != 0) text += " + " + std::to_string(state.perPatternByte) + "m";
  return text;
}

const char* KindName(CandidateKind kind) {
  switch (kind) {
    case CandidateKind::kRoutine:
      return "routine";
    case CandidateKind::kTextbook:
      return "textbook";
    case CandidateKind::kLeader:
      return "leader";
    case CandidateKind::kLibrary:
      return "library";
    case CandidateKind::kFloor:
      return "floor";
    case CandidateKind::kLoaded:
      return "loaded";
  }
  return "";
}

const std::vector<Candidate>& Candidates() {
  static const std::vector<Candidate> candidates = [] {
    std::vector<Candidate> all =
        RoutineCandidates(std::make_integer_sequence<std::uint32_t, kRoutineCount>{});
    all.insert(all.end(), std::begin(kOthers), std::end(kOthers));
    const std::vector<Candidate> cLibrary = CLibraryCandidates();
    all.insert(all.end(), cLibrary.begin(), cLibrary.end());
    const std::vector<Candidate> extra = ExtraCandidates();
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  }();
  return candidates;
}

const Candidate& CandidateNamed(const std::vector<Candidate>& candidates, std::string_view name) {
  for (const Candidate& candidate : candidates) {
    if (name == candidate.name) return candidate;
  }
  throw std::logic_error("bmcompare: no candidate is named '" + std::string(name) + "'");
}

void RunCandidate(benchmark::State& state, const Candidate& candidate, const Workload& workload) {
  candidate.time(state, workload, candidate.name);
  if (candidate.windowsOf && !state.error_occurred()) {
    state.counters["windows"] =
        static_cast<double>(WindowsVisited(*candidate.windowsOf, workload.text, workload.n,
                                           workload.patternSlot, workload.m, workload.expected));
  }
}

void AddCandidateContext(const char* mode, const std::vector<Candidate>& candidates) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "," + std::string.
  const auto append = [](std::string& list, const char* name) {
    if (!list.empty()) list += ',';
    list += name;
  };
  std::string routines;
  for (const RoutineInfo& routine : kRoutines) append(routines, routine.name);
  std::string chains;
  for (const Candidate& candidate : candidates) {
    if (candidate.scope == Scope::kNotFoundOnly) append(chains, candidate.name);
  }
  std::string names;
  std::string kinds;
  std::string classes;
  for (const Candidate& candidate : candidates) {
    append(names, candidate.name);
    append(kinds, (std::string(candidate.name) + '=' + KindName(candidate.kind)).c_str());
    if (candidate.kind == CandidateKind::kRoutine && candidate.classBaseline != nullptr) {
      append(classes, (std::string(candidate.name) + "=" + candidate.classBaseline).c_str());
    }
  }
  benchmark::AddCustomContext("bmcompare.mode", mode);
  benchmark::AddCustomContext("bmcompare.routines", routines);
  benchmark::AddCustomContext("bmcompare.chains", chains);
  benchmark::AddCustomContext("bmcompare.candidates", names);
  std::string states;
  for (const Candidate& candidate : candidates) {
    std::string state = StateSizeText(candidate.state);
    state.erase(std::remove(state.begin(), state.end(), ' '), state.end());
    append(states, (std::string(candidate.name) + '=' + state).c_str());
  }
  benchmark::AddCustomContext("bmcompare.state_bytes", states);
  benchmark::AddCustomContext("bmcompare.kinds", kinds);
  benchmark::AddCustomContext("bmcompare.classes", classes);
}

bool Applies(const Candidate& candidate, const Workload& workload) {
  if (workload.m < candidate.shortestPattern) return false;
  return candidate.scope == Scope::kEveryScenario || workload.expected == -1;
}
