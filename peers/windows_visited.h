// How many windows a search of one shift rule compares: the count bmcompare reports beside the
// textbook searches and the skip chains (its `windows` counter), so that ticks / windows is a
// cost per window.
#pragma once

#include <cstdint>

#include "search/routines.h"

// How many windows the textbook search of `rule`'s class (peers/horspool.cpp,
// peers/quick_search.cpp) compares before it answers, given its answer `expected`: the windows
// of its chain of moves up to the occurrence, or all of them. The class's skip chain visits the
// same windows (Quick Search's may stop one short, as it needs a byte past the window). Counted
// by walking the moves once, outside any timing. 0 for an empty pattern or one longer than the
// text.
// REQUIRES: text holds n bytes, pattern m bytes.  READS: text[0 .. n-1], pattern[0 .. m-1].
std::uint64_t WindowsVisited(ShiftRule rule, const std::uint8_t* text, std::uint32_t n,
                             const std::uint8_t* pattern, std::uint32_t m, std::int32_t expected);
