// POSIX backend of platform.h: standard input and output are descriptors 0 and 1.
#include <cerrno>
#include <csignal>
#include <ctime>

#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

// The niceness that stands in for the Windows high priority class. Lowering niceness needs
// privilege; an unprivileged user keeps the niceness the process has.
constexpr int kHighPriorityNice = -10;
constexpr int kNormalPriorityNice = 0;

// The terminal counterpart of console mode 7: canonical line input (the read returns after
// ENTER, with line editing), echo, and the signal keys (Ctrl+C ends the process). On anything
// that is not a terminal tcgetattr fails and nothing is changed.
void SetTerminalLineMode(int descriptor) {
  termios mode;
  if (tcgetattr(descriptor, &mode) != 0) return;
  mode.c_lflag |= ICANON | ECHO | ISIG;
  tcsetattr(descriptor, TCSANOW, &mode);
}

std::uint32_t CountOf(ssize_t transferred) {
  return transferred > 0 ? static_cast<std::uint32_t>(transferred) : 0;
}

}  // namespace

void PrepareProcess() { std::signal(SIGPIPE, SIG_IGN); }

std::uint32_t WriteStandardOutput(const void* bytes, std::uint32_t count) {
  return CountOf(write(STDOUT_FILENO, bytes, count));
}

std::uint32_t ReadStandardInputLine(void* buffer, std::uint32_t size) {
  SetTerminalLineMode(STDIN_FILENO);
  return CountOf(read(STDIN_FILENO, buffer, size));
}

void SetHighPriority() { setpriority(PRIO_PROCESS, 0, kHighPriorityNice); }

void SetNormalPriority() { setpriority(PRIO_PROCESS, 0, kNormalPriorityNice); }

void SleepMilliseconds(std::uint32_t milliseconds) {
  timespec remaining{static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

void EndProcess() { _exit(0); }
