// The Windows side of event_counter.h: Windows gives a program no instruction counter of its
// own (its hardware counters need a kernel driver) and valgrind does not run Windows programs,
// so both backends refuse, each with its line.
#include "platform/event_counter.h"

std::unique_ptr<EventCounter> OpenProcessorCounters(std::string& why) {
  why = "Windows gives this program no processor counters";
  return nullptr;
}

bool FoundOnPath(const std::string&) { return false; }

void ReplaceProcess(const std::vector<std::string>&, std::string& why) {
  why = "this build cannot start another program in its place";
}

bool RunningUnderValgrind() { return false; }

std::unique_ptr<EventCounter> OpenCallgrindCounters(std::string& why) {
  why = "valgrind does not run Windows programs";
  return nullptr;
}

std::vector<std::string> CallgrindCommand() { return {}; }
