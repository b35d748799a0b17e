// The names of the ways a process crashes, written once for the child's end and the fault
// trap of each backend: a POSIX signal's (SignalName, in fault_trap_posix.cpp) and a Windows
// exception's (ExceptionName, in fault_trap_win32.cpp). Each returns null for a value it does
// not name.
#pragma once

#include <cstdint>

const char* SignalName(int signal);
const char* ExceptionName(std::uint32_t code);
