// What the C++ standard library already offers for the same question (the C library's search is
// in c_library.h), each behind the routines' common call (routines.h) or, for the searchers built
// once, a call that takes the built searcher. Every function lives in a translation unit of its
// own and the build has no link-time optimisation, so a timed loop makes one real call per
// iteration, as it does for the routines: nothing can be inlined into the loop and hoisted out
// of it.
// REQUIRES: text holds n bytes, pattern m >= 1 bytes. `start` is ignored: every search starts
// at offset 0. Each returns the offset of the first occurrence, or -1.
#pragma once

#include <cstdint>
#include <functional>

using HorspoolSearcher = std::boyer_moore_horspool_searcher<const std::uint8_t*>;
using BoyerMooreSearcher = std::boyer_moore_searcher<const std::uint8_t*>;

// The searcher constructed inside the call: its table is built on every call, like the
// routines' tables.
std::int32_t StdHorspoolPerCall(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                                const std::uint8_t* pattern, std::uint32_t m);
std::int32_t StdBoyerMoorePerCall(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                                  const std::uint8_t* pattern, std::uint32_t m);

// A searcher constructed once, outside the timing: only its search is timed.
std::int32_t SearchPrebuilt(const HorspoolSearcher& searcher, const std::uint8_t* text,
                            std::uint32_t n);
std::int32_t SearchPrebuilt(const BoyerMooreSearcher& searcher, const std::uint8_t* text,
                            std::uint32_t n);

std::int32_t StdSearch(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                       const std::uint8_t* pattern, std::uint32_t m);
std::int32_t StringViewFind(std::int32_t start, const std::uint8_t* text, std::uint32_t n,
                            const std::uint8_t* pattern, std::uint32_t m);
