// POSIX backend of thread_switches.h, on Linux's per-thread resource usage.
#include <sys/resource.h>

#include "platform/thread_switches.h"

bool InvoluntarySwitchesKnown() { return true; }

std::uint64_t InvoluntarySwitches() {
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
  return static_cast<std::uint64_t>(usage.ru_nivcsw);
}
