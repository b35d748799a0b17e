// A group of Linux perf events counted and read as one: the processor's-counters backend of
// event_counter.h (instructions and cycles), and the same path with the kernel's software
// events, which every Linux kernel counts, so that it runs where the processor's counters are
// not exposed.
//
// The group's leader is opened disabled and pinned: the kernel keeps a pinned group on the
// counters whenever its thread runs, or puts it in an error state in which a read gives nothing,
// so it never multiplexes it with other events behind the caller's back. Every read gives the
// time the group was enabled and the time it was on the counters: a count over a span in which
// the two differ covered part of the span only. perf scales such a count up by the ratio; a
// scaled count is an estimate, and the counted measure deals in counts, so such a read is
// refused with a line instead. The counts are never reset: each read is taken off the one
// before, and what a test feeds to that arithmetic (ParseGroupReading, CountedBetween) is all of
// it but the system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One read of a group: how long it was enabled and how long it was on the counters
// (nanoseconds, since it was opened), and each event's count since it was opened, in the order
// the events were opened.
struct GroupReading {
  std::uint64_t timeEnabled = 0;
  std::uint64_t timeRunning = 0;
  std::vector<std::uint64_t> values;
};

// The reading in the `bytes` bytes one read() of a group of `events` events gave, in the
// layout of read_format PERF_FORMAT_GROUP | PERF_FORMAT_TOTAL_TIME_ENABLED |
// PERF_FORMAT_TOTAL_TIME_RUNNING: the number of events, the two times, then each value.
// False, with `why` in one line, for anything else; a read of nothing is a pinned group that
// lost the counters to other work. REQUIRES: `words` holds at least `bytes` bytes.
bool ParseGroupReading(const std::uint64_t* words, std::size_t bytes, std::size_t events,
                       GroupReading& reading, std::string& why);

// Each event's count from `before` to `after`, two readings of one group; false, with `why` in
// one line, when the group was off the counters for part of that time, or a count went back.
bool CountedBetween(const GroupReading& before, const GroupReading& after,
                    std::vector<std::uint64_t>& counted, std::string& why);

enum class PerfEvent {
  kInstructions,     // the processor's retired instructions
  kCycles,           // the processor's cycles
  kMinorPageFaults,  // the kernel's: pages mapped in on first touch, without a read from disk
  kTaskClock,        // the kernel's: nanoseconds the thread ran
};

// The events of this thread's user code, counted as one group from Start() to Pause().
class PerfEventGroup {
 public:
  // The group of `events`, the first its leader, counting paused; null, with `why` naming the
  // event the kernel refused, where it refuses one. REQUIRES: events not empty.
  static std::unique_ptr<PerfEventGroup> Open(const std::vector<PerfEvent>& events,
                                              std::string& why);
  ~PerfEventGroup();
  PerfEventGroup(const PerfEventGroup&) = delete;
  PerfEventGroup& operator=(const PerfEventGroup&) = delete;

  void Start();
  void Pause();
  // Each event's count over the spans since the last Read() (since Open(), the first time), in
  // the order opened; false, with `why` in one line, when the group could not be read or was off
  // the counters for part of the spans.
  bool Read(std::vector<std::uint64_t>& counted, std::string& why);

 private:
  explicit PerfEventGroup(std::vector<int> descriptors);

  std::vector<int> descriptors_;  // the leader first
  GroupReading last_;
};
