// The group of perf events behind the processor's counters (platform/perf_event_group.h). The
// development machines' kernels expose no hardware counter, so the reading is checked twice:
// fed the words a read gives, and through the system calls with the kernel's software events,
// whose counts a test can cause (a minor page fault per fresh page touched). What stays
// unchecked where no hardware counter is exposed: that the hardware events open and count.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/guarded_memory.h"
#include "platform/perf_event_group.h"

namespace {

struct ParseCase {
  const char* what;
  std::vector<std::uint64_t> words;
  std::size_t bytes;  // what read() gave
  std::size_t events;
  const char* why;  // nullptr: read
};

TEST(GroupReading, ParsedOnlyFromTheGroupsLayout) {
  const ParseCase cases[] = {
      {"two events", {2, 900, 800, 11, 22}, 40, 2, nullptr},
      {"a pinned group that lost the counters", {0, 0, 0, 0, 0}, 0, 2, "taken by other work"},
      {"a short read", {2, 900, 800, 11, 22}, 32, 2, "gave 32 bytes, not 40"},
      {"another number of events", {3, 900, 800, 11, 22}, 40, 2, "gave 3 events, not 2"},
  };
  for (const ParseCase& item : cases) {
    GroupReading reading;
    std::string why;
    const bool read = ParseGroupReading(item.words.data(), item.bytes, item.events, reading, why);
    if (item.why == nullptr) {
      ASSERT_TRUE(read) << item.what << ": " << why;
      EXPECT_EQ(reading.timeEnabled, 900u) << item.what;
      EXPECT_EQ(reading.timeRunning, 800u) << item.what;
      EXPECT_EQ(reading.values, (std::vector<std::uint64_t>{11, 22})) << item.what;
    } else {
      EXPECT_FALSE(read) << item.what;
      EXPECT_NE(why.find(item.why), std::string::npos) << item.what << ": " << why;
    }
  }
}

struct BetweenCase {
  const char* what;
  GroupReading before;
  GroupReading after;
  std::vector<std::uint64_t> counted;  // empty: refused
  const char* why;
};

TEST(GroupReading, CountsAreTheDifferenceOfWholeSpans) {
  const BetweenCase cases[] = {
      {"on the counters all the time",
       {100, 100, {5, 7}},
       {350, 350, {1005, 2007}},
       {1000, 2000},
       nullptr},
      // Off the counters before the first reading but not since: the spans between are whole.
      {"multiplexed before, not since",
       {300, 100, {5, 7}},
       {500, 300, {905, 1007}},
       {900, 1000},
       nullptr},
      {"multiplexed between the readings",
       {100, 100, {5, 7}},
       {300, 250, {905, 1007}},
       {},
       "on them 150 of 200 ns"},
      {"a count that went back", {100, 100, {5, 7}}, {300, 300, {4, 1007}}, {}, "went back"},
      {"a time that went back", {100, 100, {5, 7}}, {50, 50, {905, 1007}}, {}, "went back"},
  };
  for (const BetweenCase& item : cases) {
    std::vector<std::uint64_t> counted;
    std::string why;
    const bool whole = CountedBetween(item.before, item.after, counted, why);
    if (item.why == nullptr) {
      ASSERT_TRUE(whole) << item.what << ": " << why;
      EXPECT_EQ(counted, item.counted) << item.what;
    } else {
      EXPECT_FALSE(whole) << item.what;
      EXPECT_NE(why.find(item.why), std::string::npos) << item.what << ": " << why;
    }
  }
}

// Writes a byte to each of `pages` pages from `first` on, each page mapped in by its first touch.
void TouchPages(const GuardedRegion& region, std::uint32_t first, std::uint32_t pages) {
  for (std::uint32_t page = first; page < first + pages; ++page) {
    region.first[page * region.guard] = 1;
  }
}

// Through the system calls, with two of the kernel's software events as a group: the spans
// between Start() and Pause() alone are counted, each Read() gives the counts since the one
// before, and the values come back in the order the events were opened. A sanitizer's shadow
// pages may add a fault or two of their own, never as many as a span's pages.
TEST(PerfEventGroup, CountsTheSpansAloneSinceTheLastRead) {
  std::string why;
  const std::unique_ptr<PerfEventGroup> group =
      PerfEventGroup::Open({PerfEvent::kMinorPageFaults, PerfEvent::kTaskClock}, why);
  if (group == nullptr) GTEST_SKIP() << "this kernel counts no software event: " << why;
  constexpr std::uint32_t kSpanPages = 16;
  const GuardedRegion region = AllocateGuardedRegion(4 * kSpanPages * 4096);  // x86 pages
  std::vector<std::uint64_t> counted;

  group->Start();
  TouchPages(region, 0, kSpanPages);
  group->Pause();
  TouchPages(region, kSpanPages, kSpanPages);  // not counted
  ASSERT_TRUE(group->Read(counted, why)) << why;
  ASSERT_EQ(counted.size(), 2u);
  EXPECT_GE(counted[0], kSpanPages);
  EXPECT_LT(counted[0], 2 * kSpanPages);
  EXPECT_GT(counted[1], 0u);  // nanoseconds run

  // Two spans add up; the first read's counts are not counted again.
  group->Start();
  TouchPages(region, 2 * kSpanPages, kSpanPages / 2);
  group->Pause();
  group->Start();
  TouchPages(region, 2 * kSpanPages + kSpanPages / 2, kSpanPages / 2);
  group->Pause();
  ASSERT_TRUE(group->Read(counted, why)) << why;
  EXPECT_GE(counted[0], kSpanPages);
  EXPECT_LT(counted[0], 2 * kSpanPages);

  // Nothing between two reads: nothing counted.
  ASSERT_TRUE(group->Read(counted, why)) << why;
  EXPECT_EQ(counted[0], 0u);
  ReleaseGuardedRegion(region);
}

}  // namespace
