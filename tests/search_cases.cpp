// The case table every routine shares.
#include <cstdint>

#include "tests/search_harness.h"

using namespace std::string_view_literals;

const std::vector<SearchCase> kSearchCases = {
    // One window only: n == m.
    {"abc", "abc", 0, 0},
    {"abd", "abc", 0, -1},
    {"xbc", "abc", 0, -1},
    // No window at all: the text is shorter than the pattern.
    {"", "ab", 0, -1},
    {"ab", "abc", 0, -1},
    // Two-byte patterns are ordinary patterns.
    {"abcd", "bc", 0, 1},
    {"bab", "ab", 0, 1},
    // Matches at the very start and at the very end.
    {"abcxxxx", "abc", 0, 0},
    {"xxxxabc", "abc", 0, 4},
    // The smaller of two occurrences, overlapping ones included.
    {"xabyab", "ab", 0, 1},
    {"aaaa", "aaa", 0, 0},
    {"aaaaaaaaab", "aaab", 0, 6},
    // Results count from the first text byte, never from the start offset.
    {"abcabc", "abc", 1, 3},
    {"abcabc", "abc", 2, 3},
    {"abcabc", "abc", 3, 3},
    {"abcabc", "abc", 4, -1},
    {"aaaa", "aa", 1, 1},
    {"aaaa", "aa", 3, -1},
    // Every window is compared from its last byte: a match of the first bytes is not enough.
    {"acbd", "bc", 0, -1},
    // A mismatch on a byte the pattern lacks moves the window just past it.
    {"qzbab", "bab", 0, 2},
    // A window that differs only in the last bytes after its first group.
    {"abcdxyQabcdxyz", "abcdxyz", 0, 7},
    // Nothing after the text takes part, even when it would complete the pattern.
    {"xxxxabc", "abca", 0, -1},
    {"xxab", "abab", 0, -1},
    // Two-ended filters switching back and forth.
    {"baababbababa", "ababa", 0, 7},
    // Middle groups: 8, 9, 12 and 13 bytes, each with a near miss in its middle first.
    {"abcdXfghabcdefgh", "abcdefgh", 0, 8},
    {"abcdefgXiabcdefghi", "abcdefghi", 0, 9},
    {"abcdeXghijklabcdefghijkl", "abcdefghijkl", 0, 12},
    {"abcdefXhijklmabcdefghijklm", "abcdefghijklm", 0, 13},
    {"abcdefXhijklmabcdefghijklX", "abcdefghijklm", 0, -1},
    // Every byte value is an ordinary character, NUL and bytes of 128 and above included.
    {"ab\0cd\0ef"sv, "cd\0e"sv, 0, 3},
    {"\x80\xff\x00\x80\xff\x01"sv, "\x80\xff\x01"sv, 0, 3},
    {"\0\0\0\0\0\0\0\0\0\0"sv, "\0\0\0\0\0"sv, 0, 0},
    // Long patterns whose Groups differ only in one byte somewhere.
    {"the shark's presence in the earlX the shark's presence in the early",
     "the shark's presence in the early", 0, 34},
    {"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz",
     "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", 0, -1},
};
