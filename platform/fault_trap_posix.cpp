/*
 * Turns fatal signals into one call of a reporter and gives that reporter a file it can write with
 * bare system calls. TrapFaults stores the reporter and installs OnSignal, which describes the
 * signal in a record on its own stack, then either ends the process or restores the signal's
 * default action. A raw file has to be created before the crash, because creating and closing it
 * use the heap while writing it does not.
 */
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/crash_names.h"
#include "platform/fault_trap.h"

struct RawFile {
  int descriptor;
};

namespace {

FaultReporter reporter = nullptr;

constexpr int kTrapped[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// "signal 11 (SIGSEGV)" without snprintf, which a signal handler may not call.
void Describe(int signal, char (&what)[64]) {
  char digits[12];
  int count = 0;
  // Digits come out lowest first, so 15 is stored as '5', '1' and read backwards below. The count
  // == 0 test makes a value of 0 still give one digit.
  for (unsigned value = static_cast<unsigned>(signal); count == 0 || value != 0; value /= 10) {
    digits[count++] = static_cast<char>('0' + value % 10);
  }
  std::size_t at = 0;
  const auto append = [&what, &at](const char* text) {
    // Stopping one short of the array's size leaves room for the terminator written at the end.
    for (; *text != '\0' && at + 1 < sizeof what; ++text) what[at++] = *text;
  };
  append("signal ");
  while (count > 0 && at + 1 < sizeof what) what[at++] = digits[--count];
  if (const char* const name = SignalName(signal)) {
    append(" (");
    append(name);
    append(")");
  }
  what[at] = '\0';
}

void OnSignal(int signal, siginfo_t* info, void*) {
  TrappedFault fault{};
  Describe(signal, fault.what);
  // An abort is raised, not caused by touching memory, so its si_addr names no address.
  fault.addressKnown = signal != SIGABRT && info != nullptr;
  fault.address = fault.addressKnown ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
  // _exit skips exit handlers and stdio flushing, which must not run inside a signal handler.
  if (reporter == nullptr || reporter(fault)) _exit(kTrappedFaultExit);
  // The default action, taken when the faulting instruction runs again on return (SIGABRT,
  // raised rather than faulted, is raised once more).
  struct sigaction ordinary {};
  ordinary.sa_handler = SIG_DFL;
  sigemptyset(&ordinary.sa_mask);
  sigaction(signal, &ordinary, nullptr);
  // The signal is blocked while its handler runs, so this one stays pending and ends the process
  // once the handler returns.
  if (signal == SIGABRT) raise(signal);
}

}  // namespace

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    case SIGFPE:
      return "SIGFPE";
    case SIGABRT:
      return "SIGABRT";
    case SIGTRAP:
      return "SIGTRAP";
    case SIGKILL:
      return "SIGKILL";
    default:
      return nullptr;
  }
}

void TrapFaults(FaultReporter report) {
  // Set before the handlers go in, so that OnSignal finds it from the first signal on.
  reporter = report;
  // The handlers' own stack: a fault of an overflowed stack has none left to run on.
  static char stack[1 << 16];
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = sizeof stack;
  // An alternate stack belongs to the thread that sets it, here the caller of TrapFaults. The
  // array is static because the stack must outlast this call.
  sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_sigaction = &OnSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int signal : kTrapped) sigaction(signal, &action, nullptr);
}

RawFile* CreateRawFile(const std::string& path) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) return nullptr;
  return new RawFile{descriptor};
}

bool WriteRawFile(RawFile* file, const void* bytes, std::size_t size) {
  const auto* next = static_cast<const char*>(bytes);
  // write() may take fewer bytes than asked: if 60 of 100 go out, the loop goes on with the last
  // 40. On false, earlier bytes may already be in the file.
  while (size > 0) {
    const ssize_t written = write(file->descriptor, next, size);
    if (written <= 0) return false;
    next += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void CloseRawFile(RawFile* file) {
  close(file->descriptor);
  delete file;
}
