#include "fuzz/fuzzed_routines.h"

#include <vector>

std::span<const Searcher> FuzzedRoutines() {
  static const std::vector<Searcher> searchers = SearchersUnderTest();
  return searchers;
}
