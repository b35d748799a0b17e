// The fuzzer's input decoder as a table: input bytes, and the text, pattern, start and spare byte
// they decode to. Every header field is given a value whose bytes, were they read from a
// neighbouring field or in the other order, would decode to something else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/search_input.h"
#include "tests/support/search_support.h"

namespace {

// The 13 header bytes, as search_input.h lays them out.
struct Header {
  std::uint8_t flags = 0;
  std::uint8_t lengthLow = 0;
  std::uint16_t start = 0;  // little-endian in bytes 2-3
  std::uint16_t slice = 0;  // little-endian in bytes 4-5
  std::uint8_t changePosition = 0;
  std::uint8_t changeByte = 0;
  std::uint8_t spare = 0;
  std::string letters = std::string(4, '\0');
};

std::vector<std::uint8_t> Input(const Header& header, const std::string& payload) {
  std::vector<std::uint8_t> input = {
      header.flags,
      header.lengthLow,
      static_cast<std::uint8_t>(header.start & 0xFF),
      static_cast<std::uint8_t>(header.start >> 8),
      static_cast<std::uint8_t>(header.slice & 0xFF),
      static_cast<std::uint8_t>(header.slice >> 8),
      header.changePosition,
      header.changeByte,
      header.spare,
  };
  for (const char letter : header.letters) input.push_back(static_cast<std::uint8_t>(letter));
  input.insert(input.end(), payload.begin(), payload.end());
  return input;
}

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Flags: alphabet in bits 0-1, pattern source in bits 2-3, runs in bit 4, m's bits 8-9 in 5-6.
constexpr std::uint8_t kSlice = 1 << 2;
constexpr std::uint8_t kSliceWithOneChange = 2 << 2;
constexpr std::uint8_t kPeriodicSlice = 3 << 2;
constexpr std::uint8_t kRuns = 0x10;
constexpr std::uint8_t kLengthHigh1 = 1 << 5;

struct Row {
  const char* what;
  std::vector<std::uint8_t> input;
  std::string text;
  std::string pattern;
  std::int32_t start;
  std::uint8_t spare;
};

TEST(SearchInput, DecodesEveryFieldFromItsOwnBytes) {
  const std::string eightLetters = "abcdefgh";
  // (byte, count) pairs, then a byte without its count.
  const std::string runPairs = {'a', '\x02', 'b', '\0', 'c', '\x11', 'd'};
  const Row rows[] = {
      {"nothing at all: every field 0", {}, "", "", -1, 0},
      // start = 0x0103 = 259 mod (5 + 3) - 1; read big-endian it would be 0x0301 = 769: 0.
      {"its own bytes: the pattern the payload's last m, the text the rest",
       Input({.lengthLow = 2, .start = 0x0103, .spare = 0x5A}, "abcdeXY"), "abcde", "XY", 2, 0x5A},
      {"start at its highest: n + 1", Input({.lengthLow = 2, .start = 0xFFFF}, "abcdeXY"), "abcde",
       "XY", 6, 0},
      {"a pattern longer than the payload takes all of it",
       Input({.lengthLow = 9, .start = 1}, "abc"), "", "abc", 0, 0},
      {"m's bits 8-9 from the flags: 256 + 1",
       Input({.flags = kLengthHigh1, .lengthLow = 1}, "xyz" + std::string(257, 'p')), "xyz",
       std::string(257, 'p'), -1, 0},
      // Every byte becomes letter (byte mod count): 0x00 -> 'x', 0x01 -> 'y', 0x02 -> 'x' ...
      {"two letters", Input({.flags = 1, .lengthLow = 1, .letters = "xyzw"}, "\x01\x02\x03\x04"),
       "yxy", "x", -1, 0},
      {"three letters", Input({.flags = 2, .lengthLow = 1, .letters = "xyzw"}, "\x01\x02\x03\x05"),
       "yzx", "z", -1, 0},
      {"four letters", Input({.flags = 3, .lengthLow = 1, .letters = "xyzw"}, "\x01\x02\x03\x04"),
       "yzw", "x", -1, 0},
      // slice = 0x0001: offset 1 mod (8 - 3 + 1); read big-endian, 256 mod 6 = 4.
      {"a slice of the text",
       Input({.flags = kSlice, .lengthLow = 3, .slice = 0x0001}, eightLetters), eightLetters, "bcd",
       -1, 0},
      {"a slice cut to the text", Input({.flags = kSlice, .lengthLow = 20}, eightLetters),
       eightLetters, eightLetters, -1, 0},
      {"a slice with byte 5 mod 4 changed",
       Input({.flags = kSliceWithOneChange,
              .lengthLow = 4,
              .slice = 2,
              .changePosition = 5,
              .changeByte = 'Z'},
             eightLetters),
       eightLetters, "cZef", -1, 0},
      {"a slice with a byte changed to itself: the byte with its low bit flipped",
       Input({.flags = kSliceWithOneChange,
              .lengthLow = 4,
              .slice = 2,
              .changePosition = 1,
              .changeByte = 'd'},
             eightLetters),
       eightLetters, "ceef", -1, 0},
      {"two letters, a byte changed to itself: the other letter",
       Input({.flags = kSliceWithOneChange | 1,
              .lengthLow = 3,
              .changePosition = 0,
              .changeByte = 0,
              .letters = "xyzw"},
             std::string("\x00\x01\x00\x01", 4)),
       "xyxy", "yyx", -1, 0},
      // period = 9 mod 8 + 1 = 2
      {"the slice's first 2 bytes repeated",
       Input({.flags = kPeriodicSlice, .lengthLow = 7, .changePosition = 9}, eightLetters),
       eightLetters, "abababa", -1, 0},
      // Pairs (byte, count): count mod 16 + 1 copies; a byte without its count, one copy.
      {"runs", Input({.flags = kRuns | kSlice, .lengthLow = 2, .slice = 3}, runPairs), "aaabccd",
       "bc", -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const SearchInput decoded = DecodeSearchInput(row.input);
    EXPECT_EQ(Printable(Bytes(AsText(decoded.text))), Printable(Bytes(row.text)));
    EXPECT_EQ(Printable(Bytes(AsText(decoded.pattern))), Printable(Bytes(row.pattern)));
    EXPECT_EQ(decoded.start, row.start);
    EXPECT_EQ(decoded.spare, row.spare);
  }
}

TEST(SearchInput, EndsTextsAfterTheLongest) {
  const std::string payload(kLongestText + 10, 'q');
  EXPECT_EQ(DecodeSearchInput(Input({}, payload)).text.size(), kLongestText);
  // Runs of 16 copies each: the last one is cut where the text reaches its longest.
  std::string runs;
  for (std::uint32_t pair = 0; pair < kLongestText / 16 + 2; ++pair) runs += "r\x0F";
  EXPECT_EQ(DecodeSearchInput(Input({.flags = kRuns}, runs)).text,
            std::vector<std::uint8_t>(kLongestText, 'r'));
}

}  // namespace
