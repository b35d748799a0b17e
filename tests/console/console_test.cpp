// Decimal formatting, text length and cutting at the carriage return.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "console/console.h"
#include "platform/guarded_memory.h"

namespace {

std::string Formatted(std::int32_t value) {
  char buffer[20];
  std::memset(buffer, 'x', sizeof buffer);
  FormatDecimal(value, buffer);
  return buffer;
}

TEST(FormatDecimal, WritesTheExactDigitsAndNul) {
  struct Case {
    std::int32_t value;
    const char* text;
  };
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {10, "10"},
                        {111, "111"},
                        {-1, "-1"},
                        {-2, "-2"},
                        {-10, "-10"},
                        {19384, "19384"},
                        {1000000000, "1000000000"},
                        {INT32_MAX, "2147483647"},
                        {INT32_MIN, "-2147483648"},
                        {INT32_MIN + 1, "-2147483647"}};
  for (const Case& c : cases) {
    char buffer[20];
    std::memset(buffer, 'x', sizeof buffer);
    FormatDecimal(c.value, buffer);
    const std::size_t stored = std::strlen(c.text) + 1;
    EXPECT_EQ(std::memcmp(buffer, c.text, stored), 0) << c.value;
    // Nothing after the NUL is touched.
    for (std::size_t index = stored; index < sizeof buffer; ++index) {
      EXPECT_EQ(buffer[index], 'x') << c.value << " byte " << index;
    }
  }
}

TEST(FormatDecimal, AgreesWithTheStandardLibraryAcrossTheRange) {
  for (std::int32_t value = -100000; value <= 100000; ++value) {
    ASSERT_EQ(Formatted(value), std::to_string(value));
  }
  for (std::int64_t power = 1; power <= INT32_MAX; power *= 10) {
    for (std::int64_t value : {power - 1, power, power + 1, -power - 1, -power, -power + 1}) {
      ASSERT_EQ(Formatted(static_cast<std::int32_t>(value)), std::to_string(value));
    }
  }
  std::mt19937 random(7);
  for (int round = 0; round < 200000; ++round) {
    const auto value = static_cast<std::int32_t>(random());
    ASSERT_EQ(Formatted(value), std::to_string(value));
  }
}

TEST(FormatDecimal, LeavesOlderDigitsAfterTheNul) {
  char buffer[20];
  FormatDecimal(INT32_MAX, buffer);
  FormatDecimal(5, buffer);
  EXPECT_EQ(std::memcmp(buffer,
                        "5\0"
                        "47483647",
                        11),
            0);
}

// Every NUL position in the first six words, at every start address remainder. The words are
// read from the text's start, so the NUL's word ends 4 * (length / 4) + 4 bytes in; at remainder
// 0 that is the last readable byte before a guard page, so any longer read faults.
TEST(TextLength, FindsTheFirstNulWithoutReadingPastItsWord) {
  const GuardedRegion region = AllocateGuardedRegion(4096);
  std::uint8_t* const end = region.first + region.size;
  for (std::uint32_t length = 0; length < 24; ++length) {
    for (std::uint32_t remainder = 0; remainder < 4; ++remainder) {
      const std::uint32_t wordEnd = (length / 4) * 4 + 4;
      std::uint8_t* text = end - wordEnd - remainder;
      std::memset(text, 0x80, wordEnd + remainder);
      text[length] = 0;
      if (length + 1 < wordEnd) text[length + 1] = 1;  // a borrow there must not matter
      for (std::uint32_t index = length + 2; index < wordEnd; ++index) text[index] = 0;
      EXPECT_EQ(TextLength(reinterpret_cast<const char*>(text)), length)
          << "length " << length << " remainder " << remainder;
    }
  }
  // The last readable byte of the region as the NUL's word end: nothing after it is read.
  std::uint8_t* text = end - 4;
  std::memcpy(text, "\x80\x80\x80\0", 4);
  EXPECT_EQ(TextLength(reinterpret_cast<const char*>(text)), 3u);
  ReleaseGuardedRegion(region);
}

TEST(TextLength, CountsBytesAboveSeventyFAndStopsAtAnEmptyText) {
  EXPECT_EQ(TextLength("\0\0\0"), 0u);
  EXPECT_EQ(TextLength("\x80\0\0\0"), 1u);
  EXPECT_EQ(TextLength("\xff\xfe\x81\x80\x7f\0\0\0"), 5u);
  EXPECT_EQ(TextLength("\x01\x01\x01\x01\x01\0\x01\x01"), 5u);
}

TEST(CutAtReturn, ReplacesOnlyTheFirstReturnAmongTheBytesRead) {
  struct Case {
    const char* before;
    std::uint32_t count;
    const char* after;
  };
  const Case cases[] = {
      {"abc\r\n", 5, "abc\0\n"}, {"\r\n\0\0\0", 2, "\0\n\0\0\0"}, {"abc\r\n", 0, "abc\r\n"},
      {"abc\r\n", 3, "abc\r\n"},  // the return lies at index `count`: not examined
      {"a\0b\rc", 5, "a\0b\0c"},  // a NUL does not end the scan
      {"a\rb\rc", 5, "a\0b\rc"},  // only the first return
      {"abcde", 5, "abcde"},
  };
  for (const Case& c : cases) {
    char buffer[5];
    std::memcpy(buffer, c.before, 5);
    CutAtReturn(buffer, c.count);
    EXPECT_EQ(std::memcmp(buffer, c.after, 5), 0) << "count " << c.count;
  }
}

}  // namespace
