// Win32 backend of terminal.h.
#include "platform/terminal.h"
#include "platform/windows_api.h"

namespace {

HANDLE StandardError() { return GetStdHandle(STD_ERROR_HANDLE); }

}  // namespace

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(StandardError(), &mode) != 0;
}

std::uint32_t StandardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(StandardError(), &info) == 0) return 0;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::uint32_t>(columns) : 0;
}
