// The data caches' sizes bmcompare records and heads its size tables with (Google Benchmark's
// CPUInfo), checked against what Linux itself reports in sysfs on the machine that runs the
// test; where there is no sysfs (another system, a container without /sys) the test skips.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/report/cache_sizes.h"

namespace {

std::string FirstLine(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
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
