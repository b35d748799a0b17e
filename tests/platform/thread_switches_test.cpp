// The thread's involuntary switches (platform/thread_switches.h), by which bmcompare finds a
// span that another thread interrupted: the count never decreases, and it grows while more
// threads want to run than there are processors, so that the system must take the processor
// from this one. Only that it grows is checked, never how fast.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/thread_switches.h"

TEST(InvoluntarySwitches, GrowWhenOtherThreadsWantTheProcessor) {
  ASSERT_TRUE(InvoluntarySwitchesKnown());
  const std::uint64_t before = InvoluntarySwitches();
  std::atomic<bool> stop{false};
  std::vector<std::thread> spinners;
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned spinner = 0; spinner < 2 * processors; ++spinner) {
    spinners.emplace_back([&stop] {
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
  }
  // This thread spins too, until the system has switched it out at least once: time slices
  // are milliseconds long, so on any machine this ends within a fraction of a second; the
  // bound only keeps a broken count from hanging the test.
  std::uint64_t previous = before;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (InvoluntarySwitches() == before && std::chrono::steady_clock::now() < give_up) {
    const std::uint64_t now = InvoluntarySwitches();
    EXPECT_GE(now, previous);
    previous = now;
  }
  stop = true;
  for (std::thread& spinner : spinners) spinner.join();
  EXPECT_GT(InvoluntarySwitches(), before);
}
