// Reference searches for bmcompare: the textbook member of each routine's class, and the bare
// skip chain of each class, the floor under any search that makes that class's moves.
//
// All four take the routines' common call (routines.h): `start` is ignored and the search runs
// from offset 0. Each builds its table of 256 entries on every call in its own frame, with the
// routines' own table builds (search/shift_table.h), so the table step costs the same on both
// sides of a comparison and is part of every timed call.
// REQUIRES: text holds n bytes, pattern m bytes.
// READS: text[0 .. n-1], pattern[0 .. m-1]; never the byte after the text.
#pragma once

#include <cstdint>

#include "search/routines.h"

// Horspool's search, the class baseline of BMBinS and BMB2.
std::int32_t HorspoolSearch(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                            const std::uint8_t* pattern, std::uint32_t m);

// Sunday's Quick Search, the class baseline of BMDor and BMFen.
std::int32_t QuickSearch(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                         const std::uint8_t* pattern, std::uint32_t m);

// Horspool's moves with no compare at all; always -1.
std::int32_t HorspoolSkipChain(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                               const std::uint8_t* pattern, std::uint32_t m);

// Quick Search's moves with no compare at all; always -1.
std::int32_t QuickSearchSkipChain(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                                  const std::uint8_t* pattern, std::uint32_t m);

// How many windows the textbook search of `rule`'s class compares before it answers, given its
// answer `expected`: the windows of its chain of moves up to the occurrence, or all of them.
// The class's skip chain visits the same windows (Quick Search's may stop one short, as it needs
// a byte past the window). Counted by walking the moves once, outside any timing.
std::uint64_t WindowsVisited(ShiftRule rule, const std::uint8_t* text, std::uint32_t n,
                             const std::uint8_t* pattern, std::uint32_t m, std::int32_t expected);
