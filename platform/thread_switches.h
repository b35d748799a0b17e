// How often the operating system has taken the processor away from the calling thread to run
// another (an involuntary context switch): bmcompare reads it around a timed span, and a span
// during which another thread ran is measured again, since the counter's ticks then hold that
// thread's time slice as well as the search.
//
// Linux counts these switches per thread (getrusage with RUSAGE_THREAD). Windows offers no
// such count to a thread through kernel32, so there the count is unknown: it stays 0 and no
// span is ever found switched.
#pragma once

#include <cstdint>

// Whether this system counts the calling thread's involuntary switches.
bool InvoluntarySwitchesKnown();

// The calling thread's involuntary switches so far: a count that never decreases; 0 where
// InvoluntarySwitchesKnown() is false.
std::uint64_t InvoluntarySwitches();
