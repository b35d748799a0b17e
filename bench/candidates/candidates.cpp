#include "bench/candidates/candidates.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/candidates/c_library.h"
#include "bench/candidates/std_library.h"
#include "bench/record/record_keys.h"
#include "peers/peers.h"
#include "search/routines.h"
#include "search/shift_table.h"

namespace {

constexpr const char* BaselineOf(ShiftRule rule) {
  return rule == ShiftRule::kHorspool ? kHorspoolName : kQuickSearchName;
}

// Short names for the table's columns.
constexpr SearchAnswer kAll = SearchAnswer::kSearchResult;
constexpr std::optional<ShiftRule> kNoCount = std::nullopt;

// The prepared state of the searches written here, routines and peers alike: one shift table
// (search/shift_table.h), built by every call. BMBinS and BMB2, the routines of the Horspool
// rule, share the static SharedShiftTable; every other one builds its table in its call's frame.
constexpr StateSize kStaticTable = {sizeof(ShiftTable), 0,
                                    "static shift table, BMBinS's and BMB2's"};
constexpr StateSize kFrameTable = {sizeof(ShiftTable), 0, "shift table in the call's frame"};
static_assert(kShiftTableBytes == sizeof(ShiftTable), "peers.h's shift-table size is the table's");

template <std::uint32_t R>
constexpr Candidate RoutineCandidate() {
  constexpr RoutineInfo routine = kRoutines[R];
  constexpr const char* baseline = BaselineOf(routine.shiftRule);
  return {routine.name,
          CandidateKind::kRoutine,
          baseline,
          routine.shortestPattern,
          kAll,
          kNoCount,
          &PerCall<routine.call>,
          routine.shiftRule == ShiftRule::kHorspool ? kStaticTable : kFrameTable};
}

template <std::uint32_t... R>
std::vector<Candidate> RoutineCandidates(std::integer_sequence<std::uint32_t, R...>) {
  return {RoutineCandidate<R>()...};
}

constexpr CandidateKind KindOf(PeerKind kind) {
  switch (kind) {
    case PeerKind::kTextbook:
      return CandidateKind::kTextbook;
    case PeerKind::kLeader:
      return CandidateKind::kLeader;
    case PeerKind::kFloor:
      return CandidateKind::kFloor;
  }
  return CandidateKind::kFloor;
}

// A peer's row, from its row of kPeers: a floor is measured against the textbook search of the
// class whose moves it makes, and one that answers -1 by design runs only where every pattern
// is absent.
template <std::size_t P>
constexpr Candidate PeerCandidate() {
  constexpr PeerInfo peer = kPeers[P];
  constexpr bool floor = peer.kind == PeerKind::kFloor;
  Candidate candidate = {peer.name,
                         KindOf(peer.kind),
                         floor && peer.moves ? BaselineOf(*peer.moves) : nullptr,
                         peer.shortestPattern,
                         peer.answer,
                         peer.moves,
                         &PerCall<peer.call>,
                         StateSize{peer.stateBytes, 0, peer.state}};
  candidate.vectorSearch = peer.vectorSearch;
  return candidate;
}

// The peers this processor can run, in kPeers' order.
template <std::size_t... P>
std::vector<Candidate> PeerCandidates(std::index_sequence<P...>) {
  std::vector<Candidate> peers;
  for (const auto& [candidate, available] :
       {std::pair<Candidate, bool (*)()>{PeerCandidate<P>(), kPeers[P].available}...}) {
    if (available == nullptr || available()) peers.push_back(candidate);
  }
  return peers;
}

// "bmh" and "bm" stand for std::boyer_moore_horspool_searcher and std::boyer_moore_searcher;
// "per_call" builds the searcher inside every timed call, "prebuilt" once outside the timing.
constexpr CandidateKind kLibrary = CandidateKind::kLibrary;
// The standard searchers: the object itself, whose size the compiler knows, and for the
// Boyer-Moore searcher a table of one difference_type per pattern byte on the heap (libstdc++'s
// allocations by pattern length, counted as docs/bmcompare.md shows). The per_call candidates
// build the same state inside every call.
constexpr StateSize kStdHorspoolState = {sizeof(HorspoolSearcher), 0, "searcher, table inside"};
constexpr StateSize kStdBoyerMooreState = {sizeof(BoyerMooreSearcher), sizeof(std::ptrdiff_t),
                                           "searcher + heap table of m"};
constexpr StateSize kNoState = {0, 0, "no table, nothing allocated"};
constexpr Candidate kLibraries[] = {
    {kReferenceName, kLibrary, nullptr, 1, kAll, kNoCount, &PerCall<StdHorspoolPerCall>,
     kStdHorspoolState},
    {"std::bmh_prebuilt", kLibrary, nullptr, 1, kAll, kNoCount,
     &Prebuilt<HorspoolSearcher, SearchPrebuilt>, kStdHorspoolState},
    {"std::bm_per_call", kLibrary, nullptr, 1, kAll, kNoCount, &PerCall<StdBoyerMoorePerCall>,
     kStdBoyerMooreState},
    {"std::bm_prebuilt", kLibrary, nullptr, 1, kAll, kNoCount,
     &Prebuilt<BoyerMooreSearcher, SearchPrebuilt>, kStdBoyerMooreState},
    {"std::search", kLibrary, nullptr, 1, kAll, kNoCount, &PerCall<StdSearch>, kNoState},
    {"string_view::find",
     kLibrary,
     nullptr,
     1,
     kAll,
     kNoCount,
     &PerCall<StringViewFind>,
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
    const std::vector<Candidate> peers =
        PeerCandidates(std::make_index_sequence<std::size(kPeers)>{});
    all.insert(all.end(), peers.begin(), peers.end());
    all.insert(all.end(), std::begin(kLibraries), std::end(kLibraries));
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
    if (candidate.answer == SearchAnswer::kAlwaysMinusOne) append(chains, candidate.name);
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
  benchmark::AddCustomContext(kContextMode, mode);
  benchmark::AddCustomContext(kContextRoutines, routines);
  benchmark::AddCustomContext(kContextChains, chains);
  benchmark::AddCustomContext(kContextCandidates, names);
  std::string states;
  for (const Candidate& candidate : candidates) {
    std::string state = StateSizeText(candidate.state);
    state.erase(std::remove(state.begin(), state.end(), ' '), state.end());
    append(states, (std::string(candidate.name) + '=' + state).c_str());
  }
  benchmark::AddCustomContext(kContextStateBytes, states);
  benchmark::AddCustomContext(kContextKinds, kinds);
  benchmark::AddCustomContext(kContextClasses, classes);
}

bool RunsIn(const Candidate& candidate, const Cell& cell) {
  if (cell.patterns.empty() || cell.m < candidate.shortestPattern) return false;
  return candidate.answer == SearchAnswer::kSearchResult || cell.AllAbsent();
}

std::string BenchmarkName(const Candidate& candidate, const Cell& cell) {
  return std::string(candidate.name) + "/" + cell.name;
}
