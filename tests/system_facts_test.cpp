// What the program learns about the machine, checked against what Linux itself reports on the
// machine that runs the test: the processor's AVX2 (the "avx2" flag of /proc/cpuinfo, which the
// kernel lists only where the processor has it and the kernel saves its registers) and the data
// caches' sizes (sysfs). Where neither file is there (another system, a container without
// /proc or /sys) the tests skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "peers/peers.h"
#include "platform/cache_sizes.h"
#include "platform/cpu_features.h"

namespace {

std::string FirstLine(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// Whether the first processor's "flags" line of /proc/cpuinfo lists `flag`; nothing when there
// is no such file or line.
std::optional<bool> CpuinfoListsFlag(const std::string& flag) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::string word;
    while (words >> word) {
      if (word == flag) return true;
    }
    return false;
  }
  return std::nullopt;
}

TEST(CpuFeatures, RunAvx2ExactlyWhereTheSystemListsItOnA64BitBuild) {
  const std::optional<bool> listed = CpuinfoListsFlag("avx2");
  if (!listed) GTEST_SKIP() << "no flags line in /proc/cpuinfo here";
  // The 32-bit builds keep to SSE2 whatever the processor offers (cpu_features.h).
  const bool expected = *listed && sizeof(void*) == 8;
  EXPECT_EQ(CpuHasAvx2(), expected) << "/proc/cpuinfo lists avx2: " << *listed;
  // The leader that needs it is on the map exactly then.
  bool found = false;
  for (const PeerInfo& peer : kPeers) {
    if (std::string(peer.name) != "simd_pair_avx2") continue;
    found = true;
    ASSERT_NE(peer.available, nullptr);
    EXPECT_EQ(peer.available(), expected);
  }
  EXPECT_TRUE(found) << "no peer is named simd_pair_avx2";
}

TEST(CacheSizes, AreTheSizesSysfsGivesTheFirstProcessorsDataCaches) {
  const std::filesystem::path caches = "/sys/devices/system/cpu/cpu0/cache";
  std::error_code error;
  if (!std::filesystem::is_directory(caches, error)) GTEST_SKIP() << "no " << caches << " here";
  CacheSizes expected;
  for (const auto& entry : std::filesystem::directory_iterator(caches, error)) {
    if (entry.path().filename().string().rfind("index", 0) != 0) continue;
    const std::string level = FirstLine(entry.path() / "level");
    const std::string type = FirstLine(entry.path() / "type");
    // Sysfs writes each size in KiB with the unit "K": "32K", "1280K".
    const std::string size = FirstLine(entry.path() / "size");
    ASSERT_FALSE(size.empty()) << entry.path();
    ASSERT_EQ(size.back(), 'K') << entry.path() << " size " << size;
    const std::uint64_t bytes = std::stoull(size.substr(0, size.size() - 1)) * 1024;
    if (level == "1" && type == "Data") expected.level1Data = bytes;
    if (level == "2" && type != "Instruction") expected.level2 = bytes;
    if (level == "3" && type != "Instruction") expected.level3 = bytes;
  }
  const CacheSizes read = ReadCacheSizes();
  EXPECT_EQ(read.level1Data, expected.level1Data);
  EXPECT_EQ(read.level2, expected.level2);
  EXPECT_EQ(read.level3, expected.level3);
}

}  // namespace
