#include <cerrno>

#include <sys/resource.h>

#include "platform/process_priority.h"

namespace {

constexpr int kHighNice = -10;
constexpr int kNormalNice = 0;
constexpr int kBelowNormalNice = 5;

// getpriority may return -1 as a niceness, so only errno tells a failure.
bool ReadNice(int& nice) {
  errno = 0;
  nice = getpriority(PRIO_PROCESS, 0);
  return errno == 0;
}

}  // namespace

ProcessPriority CurrentProcessPriority() {
  int nice;
  if (!ReadNice(nice)) return ProcessPriority::kOther;
  switch (nice) {
    case kHighNice:
      return ProcessPriority::kHigh;
    case kNormalNice:
      return ProcessPriority::kNormal;
    case kBelowNormalNice:
      return ProcessPriority::kBelowNormal;
    default:
      return ProcessPriority::kOther;
  }
}

bool HighPriorityPermitted() {
  int found;
  if (!ReadNice(found)) return false;
  int raised;
  const bool permitted =
      setpriority(PRIO_PROCESS, 0, kHighNice) == 0 && ReadNice(raised) && raised == kHighNice;
  setpriority(PRIO_PROCESS, 0, found);
  return permitted;
}

void SetBelowNormalPriority() { setpriority(PRIO_PROCESS, 0, kBelowNormalNice); }
