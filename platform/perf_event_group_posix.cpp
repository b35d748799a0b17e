// The system calls of perf_event_group.h: Linux's perf_event_open, its ioctls and read().
#include <errno.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "platform/perf_event_group.h"

namespace {

struct EventCode {
  std::uint32_t type;
  std::uint64_t config;
  const char* name;  // for the line that says which one the kernel refused
};

EventCode CodeOf(PerfEvent event) {
  switch (event) {
    case PerfEvent::kInstructions:
      return {PERF_TYPE_HARDWARE, PERF_COUNT_HW_INSTRUCTIONS, "instruction counter"};
    case PerfEvent::kCycles:
      return {PERF_TYPE_HARDWARE, PERF_COUNT_HW_CPU_CYCLES, "cycle counter"};
    case PerfEvent::kMinorPageFaults:
      return {PERF_TYPE_SOFTWARE, PERF_COUNT_SW_PAGE_FAULTS_MIN, "minor page fault counter"};
    case PerfEvent::kTaskClock:
      return {PERF_TYPE_SOFTWARE, PERF_COUNT_SW_TASK_CLOCK, "task clock"};
  }
  return {PERF_TYPE_SOFTWARE, PERF_COUNT_SW_DUMMY, "unknown event"};
}

// The largest group read here: the header's three words and a value for each of these events.
constexpr std::size_t kMostGroupWords = 3 + 4;

int OpenEvent(const EventCode& code, int leader) {
  perf_event_attr attributes;
  std::memset(&attributes, 0, sizeof attributes);
  attributes.size = sizeof attributes;
  attributes.type = code.type;
  attributes.config = code.config;
  // The group starts and stops with its leader, which alone may be pinned.
  attributes.disabled = leader == -1 ? 1 : 0;
  attributes.pinned = leader == -1 ? 1 : 0;
  attributes.exclude_kernel = 1;
  attributes.exclude_hv = 1;
  attributes.read_format =
      PERF_FORMAT_GROUP | PERF_FORMAT_TOTAL_TIME_ENABLED | PERF_FORMAT_TOTAL_TIME_RUNNING;
  return static_cast<int>(syscall(SYS_perf_event_open, &attributes, 0, -1, leader, 0));
}

}  // namespace

std::unique_ptr<PerfEventGroup> PerfEventGroup::Open(const std::vector<PerfEvent>& events,
                                                     std::string& why) {
  if (events.empty() || events.size() + 3 > kMostGroupWords) {
    why = "a group of " + std::to_string(events.size()) + " events";
    return nullptr;
  }
  std::vector<int> descriptors;
  for (const PerfEvent event : events) {
    const EventCode code = CodeOf(event);
    const int descriptor = OpenEvent(code, descriptors.empty() ? -1 : descriptors.front());
    if (descriptor < 0) {
      why = std::string("perf_event_open of the ") + code.name + " failed: " + std::strerror(errno);
      for (auto at = descriptors.rbegin(); at != descriptors.rend(); ++at) close(*at);
      return nullptr;
    }
    descriptors.push_back(descriptor);
  }
  std::unique_ptr<PerfEventGroup> group(new PerfEventGroup(std::move(descriptors)));
  // The counts and times since the open, all zero but what the open itself took.
  std::vector<std::uint64_t> unused;
  if (!group->Read(unused, why)) return nullptr;
  return group;
}

PerfEventGroup::PerfEventGroup(std::vector<int> descriptors)
    : descriptors_(std::move(descriptors)) {
  last_.values.assign(descriptors_.size(), 0);
}

PerfEventGroup::~PerfEventGroup() {
  for (auto at = descriptors_.rbegin(); at != descriptors_.rend(); ++at) close(*at);
}

void PerfEventGroup::Start() {
  ioctl(descriptors_.front(), PERF_EVENT_IOC_ENABLE, PERF_IOC_FLAG_GROUP);
}

void PerfEventGroup::Pause() {
  ioctl(descriptors_.front(), PERF_EVENT_IOC_DISABLE, PERF_IOC_FLAG_GROUP);
}

bool PerfEventGroup::Read(std::vector<std::uint64_t>& counted, std::string& why) {
  std::array<std::uint64_t, kMostGroupWords> words{};
  const ssize_t bytes = read(descriptors_.front(), words.data(), sizeof words);
  if (bytes < 0) {
    why = std::string("reading the counters failed: ") + std::strerror(errno);
    return false;
  }
  GroupReading reading;
  if (!ParseGroupReading(words.data(), static_cast<std::size_t>(bytes), descriptors_.size(),
                         reading, why)) {
    return false;
  }
  // The next read counts from this one, whether or not this one's spans were whole.
  const bool whole = CountedBetween(last_, reading, counted, why);
  last_ = std::move(reading);
  return whole;
}
