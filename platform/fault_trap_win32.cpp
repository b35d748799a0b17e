/*
 * Turns an unhandled Windows exception into one call of a reporter and gives that reporter a file
 * to write to. TrapFaults stores the reporter and installs OnException as the process's filter,
 * which builds the fault record and then either ends the process or passes the exception on. The
 * raw file wraps a Win32 handle that is opened before any crash, so that writing it needs no
 * allocation here.
 */
#include <cstdio>

#include "platform/crash_names.h"
#include "platform/fault_trap.h"
#include "platform/windows_api.h"
#include "platform/windows_text.h"

struct RawFile {
  HANDLE handle;
};

namespace {

FaultReporter reporter = nullptr;

LONG WINAPI OnException(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  TrappedFault fault{};
  // The filter runs as an ordinary function on the faulting thread, outside any handler's
  // restrictions but those of a damaged process; snprintf writes into the record's own array.
  const char* const name = ExceptionName(record.ExceptionCode);
  // The last three strings are all empty for a code without a name, so the text then ends after
  // the eight hex digits.
  std::snprintf(fault.what, sizeof fault.what, "exception 0x%08lX%s%s%s",
                static_cast<unsigned long>(record.ExceptionCode), name != nullptr ? " (" : "",
                name != nullptr ? name : "", name != nullptr ? ")" : "");
  // For an access violation the second parameter is the address touched and the first the kind of
  // access. Other exceptions keep the zeroed record: address 0, not known.
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    fault.addressKnown = true;
    fault.address = static_cast<std::uintptr_t>(record.ExceptionInformation[1]);
  }
  if (reporter == nullptr || reporter(fault)) {
    TerminateProcess(GetCurrentProcess(), kTrappedFaultExit);
  }
  // Lets the system go on with its ordinary handling of an unhandled exception.
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

const char* ExceptionName(std::uint32_t code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return "access violation";
    case EXCEPTION_STACK_OVERFLOW:
      return "stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "illegal instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "integer divide by zero";
    case EXCEPTION_PRIV_INSTRUCTION:
      return "privileged instruction";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      return "misaligned data";
    case EXCEPTION_IN_PAGE_ERROR:
      return "in-page error";
    case EXCEPTION_BREAKPOINT:
      return "breakpoint";
    default:
      return nullptr;
  }
}

void TrapFaults(FaultReporter report) {
  reporter = report;
  // No message box for a crash: the report is the parent's to show.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  // One filter serves all threads of the process. This call displaces the filter set before, and
  // the old one is not kept.
  SetUnhandledExceptionFilter(&OnException);
}

RawFile* CreateRawFile(const std::string& path) {
  const HANDLE handle = CreateFileW(Utf16(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return new RawFile{handle};
}

bool WriteRawFile(RawFile* file, const void* bytes, std::size_t size) {
  const auto* next = static_cast<const char*>(bytes);
  while (size > 0) {
    DWORD written = 0;
    // A write that succeeds with 0 bytes counts as a failure, as otherwise the loop would never
    // end.
    if (!WriteFile(file->handle, next, static_cast<DWORD>(size), &written, nullptr) ||
        written == 0) {
      return false;
    }
    next += written;
    size -= written;
  }
  return true;
}

void CloseRawFile(RawFile* file) {
  CloseHandle(file->handle);
  delete file;
}
