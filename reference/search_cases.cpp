#include "reference/search_cases.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reference/reference_search.h"

using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// Texts too long or too binary to write out, built before the table that points into them.
std::string Repeat(std::string_view piece, std::size_t count) {
  std::string text;
  for (std::size_t copy = 0; copy < count; ++copy) text += piece;
  return text;
}

// Every byte value 0x00 .. 0xFF in order, twice, so 0xFF and 0x00 meet inside the text.
const std::string kEveryByteTwice = [] {
  std::string once;
  for (std::uint32_t byte = 0; byte < 256; ++byte) once += static_cast<char>(byte);
  return once + once;
}();
const std::string_view kEveryByte = std::string_view(kEveryByteTwice).substr(0, 256);
// Eight bytes around 0x80 with the high bit of one flipped: 7C 7D 7E FF 80 81 82 83.
const std::string kHighBitFlipped = [] {
  std::string bytes(kEveryByte.substr(0x7C, 8));
  bytes[3] = '\xFF';
  return bytes;
}();

// 33 distinct letters: the first 32 fill a 32-bit mask, the 33rd is one past it.
constexpr std::string_view kPastTheWord = "abcdefghijklmnopqrstuvwxyzABCDEFG";
constexpr std::string_view kWord = kPastTheWord.substr(0, 32);
// The word with its first byte changed, then the word.
const std::string kWordAfterNearMiss = [] {
  std::string text(kWord);
  text[0] = 'X';
  return text.append(kWord);
}();
// The word, a byte unlike the 33rd, then all 33.
const std::string kWordThenPastIt = std::string(kWord).append("Z").append(kPastTheWord);
const std::string kRunOf33ThenB = Repeat("a", 33) + "b";

const std::string kRunThenPattern = Repeat("a", 200) + "b" + Repeat("a", 39);

// Cases built by a program, each with its own text and pattern, kept for the table's views.
struct BuiltCase {
  std::string text;
  std::string pattern;
  std::int32_t expected;
};

// Vector searches test a block of windows at a time and treat the last windows of the text apart.
// For m of 1, 2 and 5: a 100-byte text in which the pattern begins in its k-th last byte, for
// every k from m to 31, after a near miss (the pattern with its first byte changed) early on.
const std::vector<BuiltCase> kTailCases = [] {
  constexpr std::size_t kTextLength = 100;
  std::vector<BuiltCase> cases;
  for (const std::string_view pattern : {"\xff"sv, "#\0"sv, "q#\0Zq"sv}) {
    std::string nearMiss(pattern);
    nearMiss[0] = 'x';
    for (std::size_t k = pattern.size(); k <= 31; ++k) {
      std::string text = Repeat("x", 10) + nearMiss;
      text += Repeat("x", kTextLength - k - text.size());
      text += pattern;
      text += Repeat("x", kTextLength - text.size());
      cases.push_back({text, std::string(pattern), static_cast<std::int32_t>(kTextLength - k)});
    }
  }
  return cases;
}();

// Windows that differ from the pattern in one byte, in turn at every position, for every length
// up to 45 and 59, the longest phrase: 2 to 13 take BMB2's alignment bytes, its Group pass ending
// in each of its four copies and its single-byte pass at every remainder, and BMFen's zero, one
// and two middle groups (8, 9, 12, 13); 4 to 40 take BMDor's one to ten groups with tails of 0
// to 3 bytes; 16, 17, 31, 32 and 33 a vector's full compare ending on a vector or just past one;
// 41 to 45 a second pass of BMFen's eight-group compare, which 44 ends exactly. The patterns:
// distinct bytes (DistinctBytes), so the window matches nowhere else, and up to 24 bytes a
// repetitive one of two letters, where near misses overlap. The wrong byte is one the pattern
// lacks or one of its own (the next one; up to 13 bytes every one), so moves come from real table
// entries and a Group differing only in its lowest byte moves by that byte's entry. Each near
// miss is searched alone, followed by the pattern, and (from 8 bytes, where the end groups are
// apart) twice before the pattern and once after it, so windows pass both end groups again and
// again. The runner puts every window at every address remainder and against both guard pages.
const std::vector<BuiltCase> kOneByteDifferentCases = [] {
  constexpr std::string_view kTwoLetters = "aabababbabaab";
  std::vector<std::uint32_t> lengths;
  for (std::uint32_t m = 1; m <= 45; ++m) lengths.push_back(m);
  lengths.push_back(59);
  std::vector<BuiltCase> cases;
  for (const std::uint32_t m : lengths) {
    const std::vector<std::uint8_t> distinct = DistinctBytes(m);
    std::vector<std::string> patterns = {std::string(distinct.begin(), distinct.end())};
    if (m <= 24) {
      std::string repetitive;
      for (std::uint32_t index = 0; index < m; ++index) {
        repetitive += kTwoLetters[index % kTwoLetters.size()];
      }
      patterns.push_back(repetitive);
    }
    for (const std::string& pattern : patterns) {
      constexpr char kAbsent = '\0';  // neither kind of pattern has a NUL
      for (std::uint32_t position = 0; position < m; ++position) {
        std::string wrongs = {kAbsent, pattern[(position + 1) % m]};
        if (m <= 13) wrongs += pattern;
        std::sort(wrongs.begin(), wrongs.end());
        wrongs.erase(std::unique(wrongs.begin(), wrongs.end()), wrongs.end());
        for (const char wrong : wrongs) {
          if (wrong == pattern[position]) continue;
          std::string nearMiss = pattern;
          nearMiss[position] = wrong;
          std::vector<std::string> texts = {nearMiss, nearMiss + pattern};
          if (m >= 8) texts.push_back(nearMiss + nearMiss + pattern + nearMiss);
          for (std::string& text : texts) {
            const std::int32_t expected = ReferenceSearch(
                reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                reinterpret_cast<const std::uint8_t*>(pattern.data()), pattern.size());
            cases.push_back({std::move(text), pattern, expected});
          }
        }
      }
    }
  }
  return cases;
}();

// Candidates at the text's last window: it differs from the pattern in one byte only, at the
// pattern's start, in its middle or at its end, so whichever two bytes a filter tests first, the
// last window passes for some of them and only the full compare rejects it.
const std::string kAlphabetRun = Repeat("x", 90) + "abcdefghij";
// The worst case of a pair filter: nearly every window holds both filtered bytes.
const std::string kPairsThenPattern = Repeat("ab", 60) + "b";
const std::string kPairsPattern = Repeat("ab", 10) + "b";
// NUL and 0xFF, each in every other byte.
const std::string kNulThenFF = Repeat("\0\xff"sv, 40) + "\0\0\xff\xff"s;
const std::string kFFThenNul = Repeat("\xff\0"sv, 40) + "\xff\xff\0"s;
const std::string kHashes = Repeat("#", 50) + "#a#";
// Patterns of 16, 17, 31, 32 and 33 bytes, each after a near miss in its last byte.
std::string NearMissThenPattern(std::size_t m) {
  const std::string_view pattern = kEveryByte.substr(64, m);
  return "xxx" + std::string(pattern.substr(0, m - 1)) + "X" + std::string(pattern);
}
const std::string kNearMiss16 = NearMissThenPattern(16);
const std::string kNearMiss17 = NearMissThenPattern(17);
const std::string kNearMiss31 = NearMissThenPattern(31);
const std::string kNearMiss32 = NearMissThenPattern(32);
const std::string kNearMiss33 = NearMissThenPattern(33);
const std::string kFarThenLong = Repeat("x", 300) + Repeat("a", 256);

// The table's fixed rows, then kTailCases and kOneByteDifferentCases.
std::vector<SearchCase> WithBuiltCases(std::vector<SearchCase> cases) {
  for (const std::vector<BuiltCase>* built : {&kTailCases, &kOneByteDifferentCases}) {
    for (const BuiltCase& c : *built) cases.push_back({c.text, c.pattern, 0, c.expected});
  }
  return cases;
}

}  // namespace

std::vector<std::uint8_t> DistinctBytes(std::uint32_t m) {
  std::vector<std::uint8_t> bytes(m);
  for (std::uint32_t index = 0; index < m; ++index) {
    bytes[index] = static_cast<std::uint8_t>(11 + 37 * index);
  }
  return bytes;
}

std::uint8_t FillerFor(std::string_view pattern) {
  std::array<bool, 256> present{};
  for (const char byte : pattern) present[static_cast<std::uint8_t>(byte)] = true;
  std::uint32_t filler = 0;
  while (filler < 255 && present[filler]) ++filler;
  return static_cast<std::uint8_t>(filler);
}

const std::vector<SearchCase> kSearchCases = WithBuiltCases({
    // One window only: n == m.
    {"abc", "abc", 0, 0},
    {"abd", "abc", 0, -1},
    {"xbc", "abc", 0, -1},
    // No window at all: the text is shorter than the pattern.
    {"", "ab", 0, -1},
    {"ab", "abc", 0, -1},
    // The empty pattern: shorter than every searcher's shortest, so each gives the answer its
    // contract fixes (BMBinS's -2, BMB2's, BMDor's and BMFen's -1, the textbook searches' 0)
    // without reading anything.
    {"abc", "", 0, 0},
    // One-byte patterns: searched by the routines that take them, answered by the contract
    // (BMBinS's -2, BMB2's -1) by the others without reading anything.
    {"xyz", "y", 0, 1},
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

    // Inputs that make skip-based searches work hardest.
    // A long run of one byte and a pattern that differs from it only in its first byte: every
    // window is a near miss compared down to index 0 (or rejected by the first group), and the
    // only safe move is one byte, up to the occurrence.
    {kRunThenPattern, std::string_view(kRunThenPattern).substr(200), 0, 200},
    // Periodic patterns in periodic texts whose period breaks just before the occurrence, so
    // windows overlap long partial matches and a move by the period would skip the occurrence.
    {"abcabcabcabcabcaXabcabcabcabcabcabcabc", "abcabcabcabcabcab", 0, 17},
    {"abababababbababababababab", "abababababa", 0, 11},
    // The pattern's last byte is every other text byte, so nearly every window passes the
    // last-byte test; a move after a lower difference must take off the bytes already matched.
    {"deaeeddebaeebaeeeabcdefgee", "abcdefge", 0, 17},
    // Every byte value in text and pattern: patterns that begin with 0x00, end with 0xFF, hold
    // 0xFF then 0x00 across a group boundary, take 255 distinct bytes, and one that differs from
    // the text only in a byte's high bit.
    {kEveryByteTwice, kEveryByte.substr(0, 8), 0, 0},
    {kEveryByteTwice, kEveryByte.substr(0xF8, 8), 0, 0xF8},
    {kEveryByteTwice, std::string_view(kEveryByteTwice).substr(0xFC, 8), 0, 0xFC},
    {kEveryByteTwice, kEveryByte.substr(1), 0, 1},
    {kEveryByteTwice, kHighBitFlipped, 0, -1},
    // Patterns of 255 and 256 bytes after a long stretch of a byte they lack. The first move,
    // 256 in Quick Search for m = 255 and in Horspool for m = 256, is the first that does not
    // fit in eight bits: a byte-wide shift entry would not move at all.
    {kFarThenLong, std::string_view(kFarThenLong).substr(300, 255), 0, 300},
    {kFarThenLong, std::string_view(kFarThenLong).substr(300, 256), 0, 300},

    // Inputs a careless factor, q-gram or two-way search gets wrong.
    // Periodic patterns whose occurrence comes after windows that match a period or more of
    // them: a move by the period must not skip it.
    {"aaaaaab", "aaab", 0, 3},
    {"abcabcabcabcabd", "abcabcabd", 0, 6},
    {"abcabdabcabcabcabd", "abcabcabd", 0, 9},
    {"abcabcabcabXabcabcabcabc", "abcabcabcabc", 0, 12},
    // "aba" has period 2: after its first byte fails in "bba", the move by 2 leaves one byte
    // known to match. That knowledge holds for the next window alone (not after "c" fails in
    // "acb"), and covers m - period bytes, not one more.
    {"bbacba", "aba", 0, -1},
    {"bbaaa", "aba", 0, -1},
    // A pattern that overlaps itself: its longest border "aba" has a border "a" of its own, the
    // first occurrence overlaps the second, and a near miss comes before both.
    {"abacabXabacabacaba", "abacaba", 0, 7},
    // 32 bytes, the width of a bit-parallel state, and 33: the state's top bit is the pattern's
    // first byte; past 32 bytes the first 32 are filtered and the rest verified, here after a
    // window whose first 32 bytes match and whose 33rd does not.
    {kWordAfterNearMiss, kWord, 0, 32},
    {kWordThenPastIt, kPastTheWord, 0, 33},
    {kWord, kPastTheWord, 0, -1},
    // A run one byte longer than the filtered 32: the first window passes the filter and fails
    // the verification one byte before the occurrence.
    {kRunOf33ThenB, std::string_view(kRunOf33ThenB).substr(1), 0, 1},
    // Patterns shorter than a q-gram (2 and 3 bytes), found in the last window.
    {"aaaaaab", "ab", 0, 5},
    {"abaababb", "abb", 0, 5},
    // A match in the text's last bytes, and a last window that shares everything but its first
    // byte with the pattern, so it is a candidate that fails.
    {"the quick brown fox jumps over the lazy dog", "lazy dog", 0, 35},
    {"the quick brown fox jumps over the lazy dog", "hazy dog", 0, -1},
    // 0xFF and NUL alternating: a hash or mask must treat both as ordinary bytes.
    {"\xff\x00\xff\xff\x00\xff\x00\xff"sv, "\xff\x00\xff\x00"sv, 0, 3},

    // Vector searches: the last window, the pair filter's candidates, patterns longer than a
    // vector or the text, and single bytes (kTailCases adds the block tails,
    // kOneByteDifferentCases the windows that differ in one byte).
    {kAlphabetRun, "Xbcdefghij", 0, -1},
    {kAlphabetRun, "abcdeXghij", 0, -1},
    {kAlphabetRun, "abcdefghiX", 0, -1},
    {kAlphabetRun, "abcdefghij", 0, 90},
    {kAlphabetRun, "j", 0, 99},
    {kAlphabetRun, "k", 0, -1},
    {kAlphabetRun, std::string_view(kAlphabetRun).substr(1, 99), 0, 1},
    {std::string_view(kAlphabetRun).substr(0, 40), std::string_view(kAlphabetRun).substr(0, 41), 0,
     -1},
    // NUL and 0xFF as the filtered bytes, each also in every other text byte.
    {kNulThenFF, "\0\0\xff\xff"sv, 0, 80},
    {kFFThenNul, "\xff\xff\0\0"sv, 0, -1},
    // The rarest byte repeated in the pattern and in the text.
    {kHashes, "#a#", 0, 50},
    {kHashes, "##", 0, 0},
    {kPairsThenPattern, kPairsPattern, 0, 100},
    {std::string_view(kPairsThenPattern).substr(0, 120), kPairsPattern, 0, -1},
    // Patterns of 16, 17, 31, 32 and 33 bytes, whose full compares end on a vector or just past
    // one.
    {kNearMiss16, kEveryByte.substr(64, 16), 0, 19},
    {kNearMiss17, kEveryByte.substr(64, 17), 0, 20},
    {kNearMiss31, kEveryByte.substr(64, 31), 0, 34},
    {kNearMiss32, kEveryByte.substr(64, 32), 0, 35},
    {kNearMiss33, kEveryByte.substr(64, 33), 0, 36},
});

const std::vector<EveryCase> kEveryCases = {
    {"aaaaaaa", "aaaa", {0, 1, 2, 3}},
    {"abababab", "abab", {0, 2, 4}},
    {"aaaa", "aa", {0, 1, 2}},
    {"xabyab", "ab", {1, 4}},
    {"abcabcabc", "abcabc", {0, 3}},
    {"abcabc", "abc", {0, 3}},
    {"baababbababa", "ababa", {7}},
    {"\0\0\0\0\0"sv, "\0\0"sv, {0, 1, 2, 3}},
    {"xyz", "q", {}},
    {"xyz", "z", {2}},
    {kHashes, "##",
     [] {
       std::vector<std::int32_t> offsets;
       for (std::int32_t at = 0; at < 50; ++at) offsets.push_back(at);
       return offsets;
     }()},
    {kPairsThenPattern, kPairsPattern, {100}},
};
