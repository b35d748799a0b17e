// callgrind's part of event_counter.h, through valgrind's client requests (valgrind/callgrind.h,
// from Debian's valgrind package). Outside valgrind every request is a few no-op instructions.
//
// The process runs under callgrind uninstrumented (--instr-atstart=no), at valgrind's own speed,
// many times faster, until Begin(), which starts the instrumentation and with it the cache
// simulation for the rest of the run. Collection is off (--collect-atstart=no) but in the spans:
// Start() turns it on, Pause() off; Forget() zeroes the costs, and Read() asks for a dump (which
// zeroes them too), which callgrind writes before the request returns, to BASE.PID.N for the N-th
// dump; Read() reads its "events:" and "summary:" lines and removes the file. The caches are as
// warm in a counted span as the calls before it left them; their sizes are fixed on the command
// line, not taken from the machine, so a count does not depend on where it was taken. At its exit
// callgrind writes one more dump, of nothing, to BASE.PID.
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/event_counter.h"

namespace {

// The simulated caches: the first level of a current x86 core (32 KiB, 8-way, 64-byte lines)
// and a last level of 8 MiB, 16-way, so that the default sweep's 1 MiB texts stay in it.
constexpr char kInstructionCache[] = "--I1=32768,8,64";
constexpr char kDataCache[] = "--D1=32768,8,64";
constexpr char kLastLevelCache[] = "--LL=8388608,16,64";
constexpr char kCacheModelText[] =
    "I1 and D1 32 KiB 8-way, LL 8 MiB 16-way, 64-byte lines (fixed, not this machine's)";
// A probe span, nothing between Start() and Stop(), counts the requests' own few hundred
// instructions at most; far more means collection was on before Start() (other options).
constexpr std::uint64_t kMostProbeInstructions = 10000;

std::string DumpBase() {
  const char* const folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
         "/bmcompare-callgrind";
}

// The summary of a dump: each event's total by name (0 for each event it names but leaves out),
// and the creator line's version.
bool ReadDump(const std::string& path, std::map<std::string, std::uint64_t>& totals,
              std::string& creator) {
  std::ifstream file(path);
  if (!file) return false;
  std::vector<std::string> events;
  std::string line;
  bool summary = false;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "creator:") {
      words >> creator;
    } else if (key == "events:") {
      for (std::string event; words >> event;) {
        events.push_back(event);
        totals[event] = 0;
      }
    } else if (key == "summary:") {
      // Trailing zeros are left out of the line.
      std::uint64_t value = 0;
      for (std::size_t at = 0; at < events.size() && words >> value; ++at)
        totals[events[at]] = value;
      summary = true;
    }
  }
  return summary;
}

class CallgrindCounters final : public EventCounter {
 public:
  explicit CallgrindCounters(std::string base) : base_(std::move(base)) {}
  bool Begin(std::string& why) override {
    CALLGRIND_START_INSTRUMENTATION;
    return Probe(why);
  }
  void Start() override { CALLGRIND_TOGGLE_COLLECT; }
  void Pause() override { CALLGRIND_TOGGLE_COLLECT; }
  bool Read(EventCounts& counts, std::string& why) override {
    CALLGRIND_DUMP_STATS;
    const std::string path = DumpPath(++dumps_);
    std::map<std::string, std::uint64_t> totals;
    if (!ReadDump(path, totals, version_)) {
      why = "callgrind wrote no dump at " + path;
      return false;
    }
    std::remove(path.c_str());
    if (totals.count("I1mr") == 0 || totals.count("DLmw") == 0) {
      why = "callgrind simulates no caches (--cache-sim=yes missing)";
      return false;
    }
    counts = EventCounts{};
    counts.instructions = totals["Ir"];
    counts.level1Misses = totals["I1mr"] + totals["D1mr"] + totals["D1mw"];
    counts.lastLevelMisses = totals["ILmr"] + totals["DLmr"] + totals["DLmw"];
    return true;
  }
  void Forget() override { CALLGRIND_ZERO_STATS; }
  const char* Backend() const override { return "callgrind"; }
  std::string Version() const override { return version_; }
  bool CountsCycles() const override { return false; }
  bool SimulatesCaches() const override { return true; }
  std::string CacheModel() const override { return kCacheModelText; }

  // One empty span: whether the options are CallgrindCommand()'s.
  bool Probe(std::string& why) {
    EventCounts counts;
    Start();
    Pause();
    if (!Read(counts, why)) return false;
    if (counts.instructions > kMostProbeInstructions) {
      why = "callgrind collected outside the counted spans (--collect-atstart=no missing)";
      return false;
    }
    return true;
  }

 private:
  std::string DumpPath(std::uint64_t number) const { return base_ + "." + std::to_string(number); }

  std::string base_;
  std::uint64_t dumps_ = 0;  // the dumps asked for, numbered from 1
  std::string version_;
};

}  // namespace

bool RunningUnderValgrind() { return RUNNING_ON_VALGRIND != 0; }

std::unique_ptr<EventCounter> OpenCallgrindCounters(std::string& why) {
  if (!RunningUnderValgrind()) {
    why = "not running under valgrind";
    return nullptr;
  }
  auto counters = std::make_unique<CallgrindCounters>(DumpBase() + "." + std::to_string(getpid()));
  std::string problem;
  if (!counters->Probe(problem)) {
    why = "not running under callgrind with the options it needs: " + problem;
    return nullptr;
  }
  return counters;
}

std::vector<std::string> CallgrindCommand() {
  return {"valgrind",
          "--tool=callgrind",
          "--quiet",
          "--instr-atstart=no",
          "--collect-atstart=no",
          "--cache-sim=yes",
          kInstructionCache,
          kDataCache,
          kLastLevelCache,
          "--callgrind-out-file=" + DumpBase() + ".%p"};
}
