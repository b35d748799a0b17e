// The POSIX side of event_counter.h: the processor's counters (Linux perf_event_open), this
// program's path and the start of another program in its place. Callgrind's part is in
// callgrind_posix.cpp (or callgrind_none.cpp where the client-request header is missing).
#include <errno.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/event_counter.h"

namespace {

int OpenEvent(std::uint64_t config, int group) {
  perf_event_attr attributes;
  std::memset(&attributes, 0, sizeof attributes);
  attributes.size = sizeof attributes;
  attributes.type = PERF_TYPE_HARDWARE;
  attributes.config = config;
  attributes.disabled = group == -1 ? 1 : 0;  // the group starts and stops with its leader
  attributes.exclude_kernel = 1;
  attributes.exclude_hv = 1;
  attributes.read_format = PERF_FORMAT_GROUP;
  return static_cast<int>(syscall(SYS_perf_event_open, &attributes, 0, -1, group, 0));
}

class ProcessorCounters final : public EventCounter {
 public:
  ProcessorCounters(int instructions, int cycles) : instructions_(instructions), cycles_(cycles) {}
  ~ProcessorCounters() override {
    close(cycles_);
    close(instructions_);
  }
  bool Begin(std::string&) override { return true; }
  void Start() override { ioctl(instructions_, PERF_EVENT_IOC_ENABLE, PERF_IOC_FLAG_GROUP); }
  void Pause() override { ioctl(instructions_, PERF_EVENT_IOC_DISABLE, PERF_IOC_FLAG_GROUP); }
  bool Read(EventCounts& counts, std::string& why) override {
    // PERF_FORMAT_GROUP: the number of events, then each value in the order they were opened.
    std::array<std::uint64_t, 3> values{};
    if (read(instructions_, values.data(), sizeof values) != static_cast<ssize_t>(sizeof values)) {
      why = std::string("reading the processor's counters failed: ") + std::strerror(errno);
      return false;
    }
    Forget();
    counts = EventCounts{};
    counts.instructions = values[1];
    counts.cycles = values[2];
    return true;
  }
  void Forget() override { ioctl(instructions_, PERF_EVENT_IOC_RESET, PERF_IOC_FLAG_GROUP); }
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
  int instructions_;
  int cycles_;
};

}  // namespace

std::unique_ptr<EventCounter> OpenProcessorCounters(std::string& why) {
  const int instructions = OpenEvent(PERF_COUNT_HW_INSTRUCTIONS, -1);
  if (instructions < 0) {
    why = std::string("perf_event_open of the instruction counter failed: ") + std::strerror(errno);
    return nullptr;
  }
  const int cycles = OpenEvent(PERF_COUNT_HW_CPU_CYCLES, instructions);
  if (cycles < 0) {
    why = std::string("perf_event_open of the cycle counter failed: ") + std::strerror(errno);
    close(instructions);
    return nullptr;
  }
  return std::make_unique<ProcessorCounters>(instructions, cycles);
}

bool FoundOnPath(const std::string& program) {
  const char* const path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string folders = path;
  for (std::size_t begin = 0; begin <= folders.size();) {
    std::size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end == begin ? "." : folders.substr(begin, end - begin);
    const std::string file = folder + "/" + program;
    struct stat status;
    if (stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(file.c_str(), X_OK) == 0) {
      return true;
    }
    begin = end + 1;
  }
  return false;
}

void ReplaceProcess(const std::vector<std::string>& command, std::string& why) {
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  execvp(arguments.front(), arguments.data());
  why = "could not start " + command.front() + ": " + std::strerror(errno);
}
