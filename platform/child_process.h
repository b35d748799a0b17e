// This program started again, as a child whose crash or hang cannot end the caller: bmcompare
// proves a loaded searcher in one.
//
// POSIX: posix_spawn of the program with the arguments as given; the child inherits the
// caller's standard streams and environment. Windows: CreateProcessW of the program, each
// argument quoted as the C runtime's parser reads it back, the standard handles inherited.
// A child that outlives its time is killed (SIGKILL, TerminateProcess) and waited for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The running program's own file, as a UTF-8 path; empty when the system cannot say.
std::string OwnExecutablePath();

struct ChildEnd {
  enum class Way : std::uint8_t {
    kExited,      // it returned or called exit: `exitCode`
    kCrashed,     // a signal, or an exception no handler took: `crash`
    kTimedOut,    // it was still running after its time and was killed
    kNotStarted,  // `crash` holds the system's reason
  };
  Way way = Way::kNotStarted;
  std::uint32_t exitCode = 0;
  // "signal 11 (SIGSEGV)", "exception 0xC0000005 (access violation)"; the reason it did not
  // start for kNotStarted.
  std::string crash;
};

// Runs `program` with `arguments` (argv[1] on) and waits up to `seconds` for its end.
ChildEnd RunChild(const std::string& program, const std::vector<std::string>& arguments,
                  double seconds);
