// POSIX backend of terminal.h.
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/terminal.h"

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::uint32_t StandardErrorColumns() {
  if (!StandardErrorIsTerminal()) return 0;
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}
