// The POSIX side of event_counter.h: the processor's counters (a perf_event_group.h group), this
// program's path and the start of another program in its place. Callgrind's part is in
// callgrind_posix.cpp (or callgrind_none.cpp where the client-request header is missing).
#include <errno.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/event_counter.h"
#include "platform/perf_event_group.h"

namespace {

// Adapts a two-event perf group to the EventCounter interface. Start and Pause bracket the spans
// to be counted, and Read gives their sum since the previous successful Read or Forget, because
// the group keeps the last reading and subtracts it. Begin has nothing to prepare here.
class ProcessorCounters final : public EventCounter {
 public:
  explicit ProcessorCounters(std::unique_ptr<PerfEventGroup> group) : group_(std::move(group)) {}
  bool Begin(std::string&) override { return true; }
  void Start() override { group_->Start(); }
  void Pause() override { group_->Pause(); }
  bool Read(EventCounts& counts, std::string& why) override {
    std::vector<std::uint64_t> counted;
    if (!group_->Read(counted, why)) {
      why = "the processor's counters: " + why;
      return false;
    }
    // Clearing the whole record first keeps a caller's old values out of the fields this backend
    // does not measure. The two indexes below rely on the order of the events in
    // OpenProcessorCounters.
    counts = EventCounts{};
    counts.instructions = counted[0];
    counts.cycles = counted[1];
    return true;
  }
  void Forget() override {
    // A read moves the group's starting point; its counts are dropped.
    std::vector<std::uint64_t> dropped;
    std::string why;
    // The result is ignored on purpose: a reading refused because the group was off the counters
    // for part of the time still becomes the new starting point.
    group_->Read(dropped, why);
  }
  const char* Backend() const override { return "perf_event_open"; }
  std::string Version() const override {
    utsname name;
    if (uname(&name) != 0) return "Linux";
    return std::string(name.sysname) + " " + name.release;
  }
  bool CountsCycles() const override { return true; }
  bool SimulatesCaches() const override { return false; }
  std::string CacheModel() const override { return {}; }

 private:
  std::unique_ptr<PerfEventGroup> group_;  // instructions, then cycles
};

}  // namespace

// Null means the group could not be opened or first read, and `why` then holds the line
// PerfEventGroup::Open wrote. The group comes back paused, so nothing counts before Start().
std::unique_ptr<EventCounter> OpenProcessorCounters(std::string& why) {
  std::unique_ptr<PerfEventGroup> group =
      PerfEventGroup::Open({PerfEvent::kInstructions, PerfEvent::kCycles}, why);
  if (group == nullptr) return nullptr;
  return std::make_unique<ProcessorCounters>(std::move(group));
}

bool FoundOnPath(const std::string& program) {
  const char* const path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string folders = path;
  // The bound is <= so that an empty last entry is visited too. With "/bin:" (size 5) the first
  // pass ends at 4 and begin becomes 5; the second finds no colon, takes the empty entry as ".",
  // and begin becomes 6, which ends the loop.
  for (std::size_t begin = 0; begin <= folders.size();) {
    std::size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end == begin ? "." : folders.substr(begin, end - begin);
    const std::string file = folder + "/" + program;
    struct stat status;
    // The regular-file test is needed because a directory with search permission also passes
    // access() with X_OK.
    if (stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(file.c_str(), X_OK) == 0) {
      return true;
    }
    begin = end + 1;
  }
  return false;
}

void ReplaceProcess(const std::vector<std::string>& command, std::string& why) {
  // These pointers borrow the strings of `command`, which must not be empty. execvp wants a null
  // pointer after the last argument and leaves the words unchanged, hence the const_cast.
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  execvp(arguments.front(), arguments.data());
  // Reached only when execvp failed, since on success it does not return.
  why = "could not start " + command.front() + ": " + std::strerror(errno);
}
