#include <cstdio>

#include "platform/child_process.h"
#include "platform/crash_names.h"
#include "platform/windows_api.h"
#include "platform/windows_text.h"

namespace {

// One argument as the C runtime's parser (and CommandLineToArgvW) reads it back: in quotes,
// a quote escaped by a backslash, and the backslashes before a quote or the closing quote
// doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

}  // namespace

std::string OwnExecutablePath() {
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  if (length == 0 || length >= sizeof path / sizeof path[0]) return {};
  return Utf8(path, static_cast<int>(length));
}

ChildEnd RunChild(const std::string& program, const std::vector<std::string>& arguments,
                  double seconds) {
  ChildEnd end;
  const std::wstring wideProgram = Utf16(program);
  std::wstring line;
  AppendQuoted(line, wideProgram);
  for (const std::string& argument : arguments) {
    line += L' ';
    AppendQuoted(line, Utf16(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(wideProgram.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    end.crash = ErrorText(GetLastError());
    return end;
  }
  CloseHandle(process.hThread);
  const DWORD wait = WaitForSingleObject(process.hProcess, static_cast<DWORD>(seconds * 1000));
  if (wait != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    end.way = ChildEnd::Way::kTimedOut;
    return end;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  // A process that an exception ended has the exception's code as its exit code; no program
  // returns one of these (their top bits say "error" and "system").
  if ((code & 0xF0000000u) == 0xC0000000u || code == EXCEPTION_BREAKPOINT) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    const char* const name = ExceptionName(code);
    end.way = ChildEnd::Way::kCrashed;
    end.crash =
        std::string("exception ") + hex + (name != nullptr ? std::string(" (") + name + ")" : "");
    return end;
  }
  end.way = ChildEnd::Way::kExited;
  end.exitCode = code;
  return end;
}
