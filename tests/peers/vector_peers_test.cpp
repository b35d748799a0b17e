// What the vector peers promise beyond what the shared runner shows (their answers in every
// placement, search_test): that byte_scan reads and compares every byte of the text and no byte
// around it, and which two pattern bytes the pair filters test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "peers/byte_scan.h"
#include "peers/pair_filter.h"
#include "platform/guarded_memory.h"

namespace {

// Lengths around every vector and pass width of the scans (16, 32, 128, 256 bytes) and beyond.
std::vector<std::uint32_t> ScanLengths() {
  std::vector<std::uint32_t> lengths;
  for (std::uint32_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (const std::uint32_t n : {511u, 512u, 513u, 1000u, 4097u}) lengths.push_back(n);
  return lengths;
}

// The sought byte at each position of texts that lack it otherwise, each text placed right after
// an unreadable page and right before one: a scan that skips a byte misses it, and one that
// reads a byte outside the text faults.
TEST(ByteScan, ReadsAndComparesEveryByteAndNoOther) {
  const GuardedRegion region = AllocateGuardedRegion(8192);
  for (const std::uint8_t sought : {std::uint8_t{0x00}, std::uint8_t{'#'}, std::uint8_t{0xFF}}) {
    const std::uint8_t other = sought == 0x00 ? 0xFF : 0x00;
    for (const std::uint32_t n : ScanLengths()) {
      for (const bool againstUpperGuard : {false, true}) {
        std::uint8_t* const text =
            againstUpperGuard ? region.first + region.size - n : region.first;
        std::memset(text, other, n);
        ASSERT_EQ(ScanForByte(text, n, sought), 0u) << "n " << n;
        for (std::uint32_t at = 0; at < n; ++at) {
          text[at] = sought;
          ASSERT_NE(ScanForByte(text, n, sought), 0u) << "n " << n << " at " << at;
          text[at] = other;
        }
      }
    }
  }
  ReleaseGuardedRegion(region);
}

// The pattern's rarest byte by the fixed table, then the rarest byte of another value, the one
// farthest from the first among equals; a pattern of one value gives its two ends.
TEST(PairFilter, TestsTheTwoRarestBytesOfTwoValues) {
  const auto pairOf = [](const char* pattern) {
    const PatternPair pair = ChooseRarePair(reinterpret_cast<const std::uint8_t*>(pattern),
                                            static_cast<std::uint32_t>(std::strlen(pattern)));
    return std::vector<std::uint32_t>{pair.first, pair.second};
  };
  EXPECT_LT(ByteCommonness('z'), ByteCommonness('e'));
  EXPECT_LT(ByteCommonness('{'), ByteCommonness('%'));
  EXPECT_EQ(ByteCommonness(0x00), ByteCommonness(0xFF));
  EXPECT_EQ(pairOf("the zebra"), (std::vector<std::uint32_t>{4, 6}));  // 'z' and 'b'
  EXPECT_EQ(pairOf("eze"), (std::vector<std::uint32_t>{0, 1}));        // 'z', then the first 'e'
  EXPECT_EQ(pairOf("qeeeeq"), (std::vector<std::uint32_t>{0, 4}));     // 'q', then the farthest 'e'
  EXPECT_EQ(pairOf("zz"), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(pairOf("aaaaa"), (std::vector<std::uint32_t>{0, 4}));
}

}  // namespace
