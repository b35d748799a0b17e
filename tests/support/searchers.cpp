// The searchers under test, built from the routines' table and the peers' table.
#include "tests/support/search_support.h"

Searcher SearcherOf(const RoutineInfo& routine) {
  return {routine.name,
          routine.layout,
          routine.takesStart,
          routine.shortestPattern,
          routine.shortPatternAnswer,
          SearchAnswer::kSearchResult,
          nullptr,
          routine.call};
}

// Every peer takes the separate layout and no start (peers/peers.h).
Searcher SearcherOf(const PeerInfo& peer) {
  return {
      peer.name,   TextLayout::kSeparate, false,    peer.shortestPattern, peer.shortPatternAnswer,
      peer.answer, peer.available,        peer.call};
}

std::vector<Searcher> SearchersUnderTest() {
  std::vector<Searcher> searchers;
  for (const RoutineInfo& routine : kRoutines) searchers.push_back(SearcherOf(routine));
  for (const PeerInfo& peer : kPeers) searchers.push_back(SearcherOf(peer));
  return searchers;
}

bool RunsHere(const Searcher& searcher) {
  return searcher.available == nullptr || searcher.available();
}

std::int32_t ContractAnswer(const Searcher& searcher, std::size_t m, std::int32_t found) {
  if (m < searcher.shortestPattern) return searcher.shortPatternAnswer;
  return searcher.answer == SearchAnswer::kSearchResult ? found : -1;
}
