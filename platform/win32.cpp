// Windows backend of platform.h, on kernel32 alone.
//
// The standard handles are asked for anew on every call and never kept or closed: the process
// does not own them. Like the POSIX backend, it examines no BOOL result: the byte count a call
// leaves behind is the whole answer, and a failed call leaves it at 0.
#include "platform/windows_api.h"

#include "platform/platform.h"

namespace {

// Line input, echo and the processed keys (Ctrl+C ends the process): the mode the console has
// when a program starts, set again in case something changed it.
constexpr DWORD kLineInputMode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
static_assert(kLineInputMode == 7);

}  // namespace

void PrepareProcess() {}

std::uint32_t WriteStandardOutput(const void* bytes, std::uint32_t count) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes, count, &written, nullptr);
  return written;
}

std::uint32_t ReadStandardInputLine(void* buffer, std::uint32_t size) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  SetConsoleMode(input, kLineInputMode);
  DWORD read = 0;
  ReadFile(input, buffer, size, &read, nullptr);
  return read;
}

void SetHighPriority() { SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS); }

void SetNormalPriority() { SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); }

void SleepMilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

void EndProcess() { ExitProcess(0); }
