// What the program learns about the machine, checked against what Linux itself reports on the
// machine that runs the test: the processor's AVX2 (the "avx2" flag of /proc/cpuinfo, which the
// kernel lists only where the processor has it and the kernel saves its registers); the data
// caches' sizes in tests/bench/report/cache_sizes_test.cpp. Where the file is not there (another
// system, a container without /proc) the test skips.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "peers/peers.h"
#include "platform/cpu_features.h"

namespace {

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

}  // namespace
