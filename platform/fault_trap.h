// A crash of code this program calls but did not write (a loaded searcher, in the child that
// proves it) turned into a report the program writes before it ends, so that the parent learns
// which input crashed it.
//
// POSIX: handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP on a stack of their
// own (so a stack overflow is reported too); the address is the signal's si_addr. Windows: the
// unhandled-exception filter, for every exception no handler took (an access violation, a
// stack overflow, an illegal instruction, a division by zero, ...); the address is the one the
// access violation names. A C++ exception is not a crash here: std::terminate is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TrappedFault {
  char what[64];           // "signal 11 (SIGSEGV)", "exception 0xC0000005 (access violation)"
  std::uintptr_t address;  // the address touched, where the system names one
  bool addressKnown;
};

// Called in the handler: it may only read memory, write with WriteRawFile and sleep, never
// allocate or lock. Returns true to end the process with kTrappedFaultExit at once, false to let
// the crash take its ordinary course (the signal's default action, the system's end of a
// process with an unhandled exception). It may also never return: the faulting thread then
// waits while the others go on.
using FaultReporter = bool (*)(const TrappedFault& fault);

// The exit code of a process that a trapped fault ended.
inline constexpr int kTrappedFaultExit = 70;

// From now on a crash of this process calls `reporter`.
void TrapFaults(FaultReporter reporter);

// A file that a fault handler can write: created beforehand, written without allocation.
struct RawFile;

// Creates (or empties) the file at the UTF-8 `path`; null when it cannot.
RawFile* CreateRawFile(const std::string& path);
// Writes all the bytes at the file's end; false when they could not be written.
bool WriteRawFile(RawFile* file, const void* bytes, std::size_t size);
void CloseRawFile(RawFile* file);
