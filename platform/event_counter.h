// Counts of what a stretch of the program did, for bmcompare's counted measure: instructions,
// and first-level and last-level cache misses where a simulator supplies them. A count repeats
// where a time cannot, but it is not a time: a 32-byte vector compare is one instruction, and a
// miss costs what a model says it costs.
//
// Two backends, each behind this one interface:
//   - the processor's own counters through Linux's perf_event_open (instructions and cycles of
//     user code). Many virtual machines expose none: the open fails (ENOENT, ENODEV, EACCES)
//     and the reason comes back as a line. Near-exact rather than exact: an interrupt's return
//     can add an instruction or two. A pinned group of perf events (perf_event_group.h): a read
//     whose spans were not wholly on the counters fails rather than being scaled up.
//   - valgrind's callgrind, when this process runs under it with the options of
//     CallgrindCommand(): instrumentation from Begin() on, collection off outside the spans
//     from Start() to Pause() (client requests toggle it),
//     caches simulated at fixed sizes, so a count is the same on every machine and every run
//     of the same binary. Read() has callgrind dump the spans' costs to a file of its own,
//     reads it and removes it: milliseconds each in a program of bmcompare's size, so a caller
//     reads once for many spans.
// Windows has neither: its backend refuses both with a line.
//
// Counting stays out of every timed span: these calls cost many instructions and, under
// valgrind, a file write, so only the counted loop calls them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct EventCounts {
  std::uint64_t instructions = 0;
  std::uint64_t cycles = 0;           // the processor's counters only
  std::uint64_t level1Misses = 0;     // callgrind only: instruction and data reads and writes
  std::uint64_t lastLevelMisses = 0;  // callgrind only: the same at the last level
};

// The counts of `more` beyond `less`, each event clamped at 0 (a near-exact backend's noise).
inline EventCounts CountsBeyond(const EventCounts& more, const EventCounts& less) {
  const auto beyond = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; };
  return {beyond(more.instructions, less.instructions), beyond(more.cycles, less.cycles),
          beyond(more.level1Misses, less.level1Misses),
          beyond(more.lastLevelMisses, less.lastLevelMisses)};
}

class EventCounter {
 public:
  virtual ~EventCounter() = default;
  // Once, before the first count: false, with `why`, when the counter turns out unable to
  // count (callgrind started with other options).
  virtual bool Begin(std::string& why) = 0;
  // Counting from here, until Pause(); counts add up over the spans between Start() and Pause()
  // until Read().
  virtual void Start() = 0;
  virtual void Pause() = 0;
  // What the spans since the last Read() did, counting paused; false, with `why` in one line,
  // when the counts could not be read.
  virtual bool Read(EventCounts& counts, std::string& why) = 0;
  // What the spans since the last Read() did, dropped unread, counting paused: far cheaper than
  // a Read() under callgrind (no file).
  virtual void Forget() = 0;
  // "perf_event_open" or "callgrind", and its version ("Linux 6.1.0-17", "callgrind-3.19.0").
  virtual const char* Backend() const = 0;
  virtual std::string Version() const = 0;
  virtual bool CountsCycles() const = 0;
  virtual bool SimulatesCaches() const = 0;
  // The simulated caches, for the record ("I1 32 KiB 8-way, ..."); empty for real hardware.
  virtual std::string CacheModel() const = 0;
};

// The processor's instruction and cycle counters of this thread's user code; null, with `why`
// in one line, where the kernel exposes none.
std::unique_ptr<EventCounter> OpenProcessorCounters(std::string& why);

// Whether this process runs under valgrind (any of its tools).
bool RunningUnderValgrind();

// Callgrind's counts, when this process runs under callgrind as CallgrindCommand() starts it;
// null, with `why` in one line, otherwise (not under valgrind, another tool, other options).
std::unique_ptr<EventCounter> OpenCallgrindCounters(std::string& why);

// valgrind and its options, the words before the program's own path and arguments; the dump
// files go to the temporary folder ($TMPDIR, else /tmp), named by the process id. Empty where
// this build cannot speak to callgrind (no client-request header, or Windows).
std::vector<std::string> CallgrindCommand();

// Whether `program` is an executable file in a folder of PATH.
bool FoundOnPath(const std::string& program);

// Replaces this process by `command` (its first word found on PATH). Returns only when that
// failed, with `why` in one line.
void ReplaceProcess(const std::vector<std::string>& command, std::string& why);
