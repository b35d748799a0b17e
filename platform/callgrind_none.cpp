// callgrind's part of event_counter.h on a POSIX build that found no valgrind/callgrind.h
// (Debian's valgrind package brings it): no client requests, so no callgrind counts.
#include "platform/event_counter.h"

bool RunningUnderValgrind() { return false; }

std::unique_ptr<EventCounter> OpenCallgrindCounters(std::string& why) {
  why = "this build has no callgrind client requests (valgrind/callgrind.h was not found)";
  return nullptr;
}

std::vector<std::string> CallgrindCommand() { return {}; }
