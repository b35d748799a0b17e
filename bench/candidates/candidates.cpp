#include "bench/candidates/candidates.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/candidates/c_library.h"
#include "bench/candidates/std_library.h"
#include "peers/peers.h"
#include "search/routines.h"

namespace {

constexpr const char* BaselineOf(ShiftRule rule) {
  return rule == ShiftRule::kHorspool ? kHorspoolName : kQuickSearchName;
}

// Short names for the table's columns.
constexpr Scope kAll = Scope::kEveryScenario;
constexpr Scope kNotFound = Scope::kNotFoundOnly;
constexpr std::optional<ShiftRule> kNoCount = std::nullopt;

template <std::uint32_t R>
constexpr Candidate RoutineCandidate() {
  constexpr RoutineInfo routine = kRoutines[R];
  constexpr const char* baseline = BaselineOf(routine.shiftRule);
  return {routine.name, CandidateKind::kRoutine, baseline, routine.shortestPattern, kAll,
          kNoCount,     &PerCall<routine.call>};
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
  return {peer.name,
          KindOf(peer.kind),
          floor && peer.moves ? BaselineOf(*peer.moves) : nullptr,
          peer.shortestPattern,
          peer.answer == PeerAnswer::kAlwaysMinusOne ? kNotFound : kAll,
          peer.moves,
          &PerCall<peer.call>};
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
constexpr Candidate kLibraries[] = {
    {kReferenceName, kLibrary, nullptr, 1, kAll, kNoCount, &PerCall<StdHorspoolPerCall>},
    {"std::bmh_prebuilt", kLibrary, nullptr, 1, kAll, kNoCount,
     &Prebuilt<HorspoolSearcher, SearchPrebuilt>},
    {"std::bm_per_call", kLibrary, nullptr, 1, kAll, kNoCount, &PerCall<StdBoyerMoorePerCall>},
    {"std::bm_prebuilt", kLibrary, nullptr, 1, kAll, kNoCount,
     &Prebuilt<BoyerMooreSearcher, SearchPrebuilt>},
    {"std::search", kLibrary, nullptr, 1, kAll, kNoCount, &PerCall<StdSearch>},
    {"string_view::find", kLibrary, nullptr, 1, kAll, kNoCount, &PerCall<StringViewFind>},
};

}  // namespace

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
  benchmark::AddCustomContext("bmcompare.kinds", kinds);
  benchmark::AddCustomContext("bmcompare.classes", classes);
}

bool RunsIn(const Candidate& candidate, const Cell& cell) {
  if (cell.patterns.empty() || cell.m < candidate.shortestPattern) return false;
  return candidate.scope == Scope::kEveryScenario || cell.AllAbsent();
}

std::string BenchmarkName(const Candidate& candidate, const Cell& cell) {
  return std::string(candidate.name) + "/" + cell.name;
}
