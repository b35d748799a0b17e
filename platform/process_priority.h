// Test support: the scheduling priority of this process, read back in neutral terms.
//
// The levels are what SetHighPriority and SetNormalPriority of platform.h must reach, written
// down here a second time so that a test compares the backend against its own reading: on
// POSIX the niceness (high -10, normal 0, below normal 5), on Windows the priority class.
#pragma once

enum class ProcessPriority { kHigh, kNormal, kBelowNormal, kOther };

ProcessPriority CurrentProcessPriority();

// Whether this process may raise itself to the high level: it tries, and puts back the level it
// found. Raising the niceness below 0 needs privilege; any Windows process may take the high
// class.
bool HighPriorityPermitted();

// Lowers the process to the below-normal level, which needs no privilege; a level that is
// neither high nor normal, to start a measurement from.
void SetBelowNormalPriority();
