// Windows backend of thread_switches.h: kernel32 gives a thread no count of its involuntary
// switches, so none is reported.
#include "platform/thread_switches.h"

bool InvoluntarySwitchesKnown() { return false; }

std::uint64_t InvoluntarySwitches() { return 0; }
