// The peers: searches from the literature that bmcompare sets beside the routines, each in a file
// of its own in peers/ that opens with its contract (the algorithm and its source, REQUIRES:,
// READS:, shortest pattern, worst case), and each described once, as a row of kPeers below.
// The tests' searchers (tests/support/search_support.h) are built from kPeers and kRoutines alike,
// so the shared case table, every guard-page placement and the fuzzer prove each peer exactly as
// they prove the routines; bmcompare measures each as a candidate of the same name.
//
// Every peer takes the routines' common call (SearchCall, search/routines.h) with the kSeparate
// layout: `start` is ignored and the search runs from offset 0; text and pattern lie anywhere,
// and a peer reads neither text[n] nor anything past pattern[m-1].
//
// Adding a peer:
//   1. peers/<name>.cpp: its contract at the top, then one function of the common call;
//   2. here: its declaration below and its row in kPeers;
//   3. peers/CMakeLists.txt: its source file in bmpeers's list.
// The tests and the fuzzer then run it with no edit of theirs, and skip it where `available`
// says the processor cannot run it (that check, like any processor service, lives in platform/).
// Inputs known to be hard for it go into the shared case table
// (reference/search_cases.cpp), where every searcher meets them.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/cpu_features.h"
#include "search/routines.h"

enum class PeerKind : std::uint8_t {
  kTextbook,  // the textbook search of a routine's class, its baseline in bmcompare's summary
  kLeader,    // one of the field's fastest searches
  kFloor,     // not a search: a part of one alone (the moves, a byte scan), a floor under its time
};

// What a searcher answers: a peer's row says it, and bmcompare's candidates and the tests'
// searchers carry it on.
enum class SearchAnswer : std::uint8_t {
  kSearchResult,    // the first occurrence, or -1
  kAlwaysMinusOne,  // -1 by design, whatever the input (the floors)
};

struct PeerInfo {
  const char* name;  // as bmcompare names the candidate
  PeerKind kind;
  // Shorter patterns get shortPatternAnswer, fixed by the peer's contract, without a search.
  std::uint32_t shortestPattern;
  std::int32_t shortPatternAnswer;
  SearchAnswer answer;
  // The shift rule whose moves it makes, so whose windows it visits (peers/windows_visited.h);
  // none for a peer of no routine's class.
  std::optional<ShiftRule> moves;
  // Whether this processor can run it (an instruction set it needs); null when every one can.
  bool (*available)();
  SearchCall call;
  // Its prepared state, as its file's contract says: the bytes of what it builds for a pattern
  // (the same at every m for every peer so far) and where; null `state` for undescribed.
  std::uint32_t stateBytes = 0;
  const char* state = nullptr;
  // A vector search: it reads every byte and skips none, so bmcompare's crossover rows set the
  // routines, which skip, against it.
  bool vectorSearch = false;
};

// The table every peer of a shift rule builds in its frame (search/shift_table.h's ShiftTable).
inline constexpr std::uint32_t kShiftTableBytes = 256 * sizeof(std::uint32_t);

// peers/horspool.cpp
std::int32_t HorspoolSearch(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                            const std::uint8_t* pattern, std::uint32_t m);
// peers/quick_search.cpp
std::int32_t QuickSearch(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                         const std::uint8_t* pattern, std::uint32_t m);
// peers/horspool_chain.cpp
std::int32_t HorspoolSkipChain(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                               const std::uint8_t* pattern, std::uint32_t m);
// peers/quick_search_chain.cpp
std::int32_t QuickSearchSkipChain(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                                  const std::uint8_t* pattern, std::uint32_t m);
// peers/two_way.cpp
std::int32_t TwoWaySearch(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                          const std::uint8_t* pattern, std::uint32_t m);
// peers/sbndm_q.cpp
std::int32_t SbndmQSearch(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                          const std::uint8_t* pattern, std::uint32_t m);
// peers/hash_q.cpp
std::int32_t HashQSearch(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                         const std::uint8_t* pattern, std::uint32_t m);
// peers/simd_pair.cpp
std::int32_t SimdPairSearch(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                            const std::uint8_t* pattern, std::uint32_t m);
// peers/simd_pair_avx2.cpp; REQUIRES: CpuHasAvx2().
std::int32_t SimdPairAvx2Search(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                                const std::uint8_t* pattern, std::uint32_t m);
// peers/byte_scan.cpp
std::int32_t ByteScan(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                      const std::uint8_t* pattern, std::uint32_t m);

// In bmcompare's order. An empty pattern: the searches answer 0 (it occurs before the first
// byte), the floors -1 (they answer nothing else).
inline constexpr PeerInfo kPeers[] = {
    {"horspool", PeerKind::kTextbook, 1, 0, SearchAnswer::kSearchResult, ShiftRule::kHorspool,
     nullptr, HorspoolSearch, kShiftTableBytes, "shift table in the call's frame"},
    {"quick_search", PeerKind::kTextbook, 1, 0, SearchAnswer::kSearchResult,
     ShiftRule::kQuickSearch, nullptr, QuickSearch, kShiftTableBytes,
     "shift table in the call's frame"},
    {"skip_chain_horspool", PeerKind::kFloor, 1, -1, SearchAnswer::kAlwaysMinusOne,
     ShiftRule::kHorspool, nullptr, HorspoolSkipChain, kShiftTableBytes,
     "shift table in the call's frame"},
    {"skip_chain_quick_search", PeerKind::kFloor, 1, -1, SearchAnswer::kAlwaysMinusOne,
     ShiftRule::kQuickSearch, nullptr, QuickSearchSkipChain, kShiftTableBytes,
     "shift table in the call's frame"},
    {"two_way", PeerKind::kLeader, 1, 0, SearchAnswer::kSearchResult, std::nullopt, nullptr,
     TwoWaySearch, 0, "no table, a few integers"},
    {"sbndm_q", PeerKind::kLeader, 1, 0, SearchAnswer::kSearchResult, std::nullopt, nullptr,
     SbndmQSearch, 256 * 4, "bit-mask table in the call's frame"},
    {"hash_q", PeerKind::kLeader, 1, 0, SearchAnswer::kSearchResult, std::nullopt, nullptr,
     HashQSearch, 256 * 4, "move table in the call's frame"},
    {"simd_pair", PeerKind::kLeader, 1, 0, SearchAnswer::kSearchResult, std::nullopt, nullptr,
     SimdPairSearch, 0, "no table built (two pattern offsets)", true},
    // x86-64 builds on processors with AVX2 only: CpuHasAvx2() is false on the 32-bit builds.
    {"simd_pair_avx2", PeerKind::kLeader, 1, 0, SearchAnswer::kSearchResult, std::nullopt,
     CpuHasAvx2, SimdPairAvx2Search, 0, "no table built (two pattern offsets)", true},
    {"byte_scan", PeerKind::kFloor, 1, -1, SearchAnswer::kAlwaysMinusOne, std::nullopt, nullptr,
     ByteScan, 0, "no table"},
};
