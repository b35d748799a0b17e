// The Boyer-Moore family searches that bmbench measures.
//
// Each routine returns the offset, counted from the first text byte, of the first occurrence of
// the pattern, or -1 when there is none. Every byte value is an ordinary character: a NUL in
// the text is searched like any other byte.
#pragma once

#include <cstdint>

// Bad-character Boyer-Moore with a byte-at-a-time downward compare. Searches windows from
// `start` on. Returns -2 when m < 2, -1 when n < m or when start lies outside 0 .. n-m.
// Not reentrant: the shift table is static and shared with BMB2.
std::int32_t BMBinS(std::int32_t start, const std::uint8_t* text, std::int32_t n,
                    const std::uint8_t* pattern, std::int32_t m);

// BMBinS's table, last-byte test and moves, with a window whose last byte matched compared in
// 32-bit Groups at 4-byte aligned text addresses. Lengths and offsets are unsigned. Returns -1
// when m < 2 (never -2), when m > n, when start > n-m, and when there is no occurrence; for
// m >= 2 the result equals BMBinS's. Not reentrant: the shift table is shared with BMBinS.
std::int32_t BMB2(std::uint32_t start, const std::uint8_t* text, std::uint32_t n,
                  const std::uint8_t* pattern, std::uint32_t m);

// Quick Search moves with a window check in four-byte groups: the first group as a filter, the
// other whole groups from the last one down, then the 1-3 tail bytes. Always searches from
// offset 0. Returns -1 when n < m or m = 0, reading nothing; patterns of 1 to 3 bytes are
// searched byte by byte. Reentrant: its table lives in the call's frame.
std::int32_t BMDor(const std::uint8_t* text, std::int32_t n, const std::uint8_t* pattern,
                   std::uint32_t m);

// Quick Search with an adaptive two-ended group filter. Takes no text length: the text is every
// byte from `text` up to `pattern`, and the pattern's own copy right after it ends every scan.
// Block contract: text <= pattern, and every byte from text through pattern[m], one past the
// pattern's last byte, is readable as one object (one array), since the routine compares and
// subtracts pointers across it; nothing before text or after pattern[m] is read or written.
// Returns the offset of the first occurrence that lies wholly before `pattern`, else -1; an
// empty pattern gives -1 without reading anything. Reentrant: its table lives in its frame.
std::int32_t BMFen(const std::uint8_t* text, const std::uint8_t* pattern, std::uint32_t m);
