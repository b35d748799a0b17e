// The routines bmbench measures, each described once: its report name and tag, how it is handed
// its input, and one call adapter with a common signature. The report's run table, the cycle
// timer, the comparison program and the tests are all built from kRoutines, so a new routine is
// one row here.
#pragma once

#include <cstdint>

#include "search/search.h"

enum class TextLayout : std::uint8_t {
  kSeparate,  // text and pattern anywhere; each read only within its own bytes
  kBlock,     // one block: the text, the pattern right after it, then one readable spare byte
};

// Every routine called the same way. For kBlock routines the caller passes pattern == text + n,
// and the routine takes the text's end from the pattern's address rather than from n.
using SearchCall = std::int32_t (*)(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                                    const std::uint8_t* pattern, std::uint32_t m);

// Which byte picks a routine's moves: the window's last byte (Horspool) or the byte just past
// the window (Quick Search). The comparison program measures each routine against the textbook
// search of its rule.
enum class ShiftRule : std::uint8_t { kHorspool, kQuickSearch };

struct RoutineInfo {
  const char* name;  // as the report shows it, at most 6 characters
  const char* tag;   // the contributor's tag in the report's labels, at most 6 characters
  TextLayout layout;
  // Searches from `start`, and finds nothing (-1) from a start outside 0 .. n-m, a negative one
  // included; the others always search from offset 0.
  bool takesStart;
  // Shorter patterns get shortPatternAnswer, fixed by the routine's contract (BMBinS's -2,
  // BMB2's -1, the others' -1 for an empty pattern), rather than the search result.
  std::uint32_t shortestPattern;
  std::int32_t shortPatternAnswer;
  ShiftRule shiftRule;
  SearchCall call;
};

namespace routine_calls {

// Inline, so that a caller with a constant row (the cycle timer) compiles to a direct call of
// the routine itself.
inline std::int32_t CallBMBinS(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                               const std::uint8_t* pattern, std::uint32_t m) {
  return BMBinS(start, text, static_cast<std::int32_t>(n), pattern, static_cast<std::int32_t>(m));
}

inline std::int32_t CallBMB2(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                             const std::uint8_t* pattern, std::uint32_t m) {
  return BMB2(static_cast<std::uint32_t>(start), text, n, pattern, m);
}

inline std::int32_t CallBMDor(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                              const std::uint8_t* pattern, std::uint32_t m) {
  return BMDor(text, static_cast<std::int32_t>(n), pattern, m);
}

inline std::int32_t CallBMFen(std::int32_t, const std::uint8_t* text, std::uint32_t,
                              const std::uint8_t* pattern, std::uint32_t m) {
  return BMFen(text, pattern, m);
}

}  // namespace routine_calls

// In report order.
inline constexpr RoutineInfo kRoutines[] = {
    {"BMBinS", "Wrenk", TextLayout::kSeparate, true, 2, -2, ShiftRule::kHorspool,
     routine_calls::CallBMBinS},
    {"BMB2", "Talq", TextLayout::kSeparate, true, 2, -1, ShiftRule::kHorspool,
     routine_calls::CallBMB2},
    {"BMDor", "Dorvex", TextLayout::kSeparate, false, 1, -1, ShiftRule::kQuickSearch,
     routine_calls::CallBMDor},
    {"BMFen", "Fenro", TextLayout::kBlock, false, 1, -1, ShiftRule::kQuickSearch,
     routine_calls::CallBMFen},
};

inline constexpr std::uint32_t kRoutineCount = sizeof kRoutines / sizeof kRoutines[0];
