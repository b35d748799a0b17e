// The search test support that needs no test framework: the searchers under test, the shared
// case table, a naive reference search, the one byte printer and the one pattern generator. The
// GoogleTest suites (through search_harness.h) and the fuzzer with its seed generator link it
// alike, as the library bmsearch_testing (tests/support/support.cmake).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "peers/peers.h"
#include "reference/search_cases.h"
#include "search/routines.h"

// A searcher under test, a routine (a row of kRoutines) or a peer (a row of kPeers), as the
// tests and the fuzzer see it: how it is handed its input, the contract they check, its call.
struct Searcher {
  const char* name;
  TextLayout layout;
  bool takesStart;  // searches from `start`; the others always search from offset 0
  // Shorter patterns get shortPatternAnswer, fixed by the contract, rather than the search result.
  std::uint32_t shortestPattern;
  std::int32_t shortPatternAnswer;
  SearchAnswer answer;  // kAlwaysMinusOne for the floors
  bool (*available)();  // whether this processor can run it; null when every one can
  SearchCall call;
};

Searcher SearcherOf(const RoutineInfo& routine);
Searcher SearcherOf(const PeerInfo& peer);

// Every routine, then every peer, from their tables: a new row of either is tested and fuzzed as
// it stands.
std::vector<Searcher> SearchersUnderTest();

// Whether the searcher can run on this processor.
bool RunsHere(const Searcher& searcher);

// What the searcher's contract answers for a pattern of m bytes where a search from its start
// finds `found` (the first occurrence, or -1).
std::int32_t ContractAnswer(const Searcher& searcher, std::size_t m, std::int32_t found);

std::span<const std::uint8_t> Bytes(std::string_view text);

// A NUL-terminated literal as routine input.
const std::uint8_t* Text(const char* text);

// The first offset s >= start with text[s .. s+m-1] == pattern, or -1; an empty pattern occurs
// at every offset up to n.
std::int32_t NaiveSearch(std::span<const std::uint8_t> text, std::span<const std::uint8_t> pattern,
                         std::int32_t start);

// Bytes as text for failure messages: printable ones as they are, the rest (and \ and ") as
// \xNN; at most `limit` bytes, then "...".
std::string Printable(std::span<const std::uint8_t> bytes,
                      std::size_t limit = std::numeric_limits<std::size_t>::max());
