// The operating-system services of bmbench, in neutral types.
//
// Exactly one backend implements this interface, chosen by the build: posix.cpp on Linux and
// other POSIX systems, win32.cpp on Windows. Nothing outside platform/ calls the operating
// system. No result of an operating-system call is examined beyond the byte counts returned
// here: a failed write or read counts as 0 bytes, and every other failure passes silently.
#pragma once

#include <cstdint>

// Called once by the process entry before anything is written. POSIX: a write to a closed
// pipe must lose its output, not end the process, so SIGPIPE is ignored. Windows: nothing.
void PrepareProcess();

// One write of `count` bytes to standard output. Returns the bytes written, 0 on failure.
std::uint32_t WriteStandardOutput(const void* bytes, std::uint32_t count);

// Switches standard input to line input with echo and the signal keys (the Windows console
// mode 7), then makes one read of at most `size` bytes. Returns the bytes stored, 0 at end of
// input or on failure. The previous input mode is neither saved nor restored.
std::uint32_t ReadStandardInputLine(void* buffer, std::uint32_t size);

// Raises the scheduling priority of the whole process; failure is ignored.
void SetHighPriority();

// Sets the process to normal priority (not to the class it started with); failure is ignored.
void SetNormalPriority();

// Suspends the thread for the given time, resuming an interrupted sleep for what remains.
void SleepMilliseconds(std::uint32_t milliseconds);

// Ends the process with exit code 0.
[[noreturn]] void EndProcess();
