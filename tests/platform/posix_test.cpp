// The POSIX backend where it meets the system: standard input and output in every state a user
// can leave them in, a sleep that signals keep interrupting, and a child process that a signal
// ends, named by its signal.
//
// A case puts its descriptor at 0 or 1 with dup2 for the span of one console call and puts the
// original back before anything is checked, so no failure message is lost in a replaced output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "platform/child_process.h"
#include "platform/platform.h"

namespace {

constexpr auto kText = PaddedText("report line\r\n");
constexpr std::uint32_t kTextLength = sizeof "report line\r\n" - 1;

// Runs `call` with `replacement` at `descriptor`, or with `descriptor` closed when replacement
// is -1, then restores the descriptor and closes the replacement.
template <typename Call>
std::uint32_t WithDescriptor(int descriptor, int replacement, Call call) {
  std::fflush(stdout);
  const int saved = dup(descriptor);
  if (replacement < 0) {
    close(descriptor);
  } else {
    dup2(replacement, descriptor);
    close(replacement);
  }
  const std::uint32_t count = call();
  dup2(saved, descriptor);
  close(saved);
  return count;
}

struct Pipe {
  int readEnd;
  int writeEnd;
};

Pipe OpenPipe() {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  return {ends[0], ends[1]};
}

std::string Drain(int descriptor) {
  std::string bytes;
  char chunk[256];
  for (ssize_t got; (got = read(descriptor, chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(descriptor);
  return bytes;
}

TEST(ConsoleWrite, WritesTheWholeTextIntoAPipeThatIsRead) {
  const Pipe output = OpenPipe();
  const std::uint32_t written =
      WithDescriptor(STDOUT_FILENO, output.writeEnd, [] { return ConsoleWrite(kText.data()); });
  EXPECT_EQ(written, kTextLength);
  EXPECT_EQ(Drain(output.readEnd), "report line\r\n");
}

// A failed write is 0 bytes written, never the -1 of the system call read as unsigned.
TEST(ConsoleWrite, ReturnsZeroWhereOutputCannotGo) {
  // As at the program's start: a write into a pipe nobody reads must fail, not end the process.
  PrepareProcess();
  const Pipe abandoned = OpenPipe();
  close(abandoned.readEnd);
  struct Case {
    const char* output;
    int descriptor;
  };
  const Case cases[] = {
      {"a full device", open("/dev/full", O_WRONLY)},
      {"a closed descriptor", -1},
      {"a pipe whose reader has gone", abandoned.writeEnd},
      {"a descriptor open only for reading", open("/dev/null", O_RDONLY)},
  };
  for (const Case& c : cases) {
    const std::uint32_t written =
        WithDescriptor(STDOUT_FILENO, c.descriptor, [] { return ConsoleWrite(kText.data()); });
    EXPECT_EQ(written, 0u) << c.output;
  }
  std::signal(SIGPIPE, SIG_DFL);
}

TEST(ConsoleReadLine, ReadsWhatIsThereAndLeavesTheRestOfALongLineForTheNextRead) {
  const Pipe input = OpenPipe();
  const std::string line = std::string(200, '7') + "\r\n";
  ASSERT_EQ(write(input.writeEnd, line.data(), line.size()), 202);
  close(input.writeEnd);
  char first[128];
  char second[128];
  std::uint32_t secondCount = 0;
  const std::uint32_t firstCount = WithDescriptor(STDIN_FILENO, input.readEnd, [&] {
    const std::uint32_t count = ConsoleReadLine(first, sizeof first);
    secondCount = ConsoleReadLine(second, sizeof second);
    return count;
  });
  EXPECT_EQ(firstCount, 128u);
  EXPECT_EQ(std::string(first, 128), line.substr(0, 128));
  ASSERT_EQ(secondCount, 74u);
  EXPECT_EQ(std::string(second, 74), line.substr(128));
}

// End of input and a failed read are both 0 bytes read.
TEST(ConsoleReadLine, ReturnsZeroAtEndOfInputAndWithoutInput) {
  const Pipe finished = OpenPipe();
  close(finished.writeEnd);
  struct Case {
    const char* input;
    int descriptor;
  };
  const Case cases[] = {
      {"/dev/null", open("/dev/null", O_RDONLY)},
      {"a pipe whose writer has gone", finished.readEnd},
      {"a closed descriptor", -1},
      {"a descriptor open only for writing", open("/dev/null", O_WRONLY)},
  };
  for (const Case& c : cases) {
    char buffer[128];
    const std::uint32_t count = WithDescriptor(
        STDIN_FILENO, c.descriptor, [&] { return ConsoleReadLine(buffer, sizeof buffer); });
    EXPECT_EQ(count, 0u) << c.input;
  }
}

volatile std::sig_atomic_t Interruptions = 0;

void CountInterruption(int) { Interruptions = Interruptions + 1; }

// Only a lower bound: a slow machine can make the sleep longer, never shorter.
TEST(SleepMilliseconds, SleepsItsFullTimeThoughASignalKeepsInterruptingIt) {
  struct sigaction interrupt {};
  interrupt.sa_handler = CountInterruption;
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = 0;  // no SA_RESTART: each signal breaks the sleep off with EINTR
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGALRM, &interrupt, &previous), 0);
  const itimerval every2Milliseconds{{0, 2000}, {0, 2000}};
  const itimerval stopped{};
  Interruptions = 0;

  ASSERT_EQ(setitimer(ITIMER_REAL, &every2Milliseconds, nullptr), 0);
  const auto start = std::chrono::steady_clock::now();
  SleepMilliseconds(200);
  const auto slept = std::chrono::steady_clock::now() - start;
  setitimer(ITIMER_REAL, &stopped, nullptr);
  sigaction(SIGALRM, &previous, nullptr);

  EXPECT_GE(slept, std::chrono::milliseconds(200));
  // Without interruptions the sleep would prove nothing about resuming.
  EXPECT_GT(Interruptions, 0);
}

// A child that a signal ends is reported by the signal's number and name, as the proof of a
// loaded searcher reports the crash of one; a signal the trap does not handle by its number.
TEST(RunChild, NamesTheSignalThatEndedTheChild) {
  struct Case {
    int signal;
    const char* name;  // none: the number alone
  };
  const Case cases[] = {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGILL, "SIGILL"},
                        {SIGFPE, "SIGFPE"},   {SIGABRT, "SIGABRT"}, {SIGTRAP, "SIGTRAP"},
                        {SIGKILL, "SIGKILL"}, {SIGTERM, nullptr}};
  for (const Case& c : cases) {
    const std::string number = std::to_string(c.signal);
    const ChildEnd end = RunChild("/bin/sh", {"-c", "kill -" + number + " $$"}, 30);
    const std::string expected =
        "signal " + number + (c.name != nullptr ? std::string(" (") + c.name + ")" : "");
    EXPECT_EQ(end.way, ChildEnd::Way::kCrashed) << expected;
    EXPECT_EQ(end.crash, expected);
  }
}

}  // namespace
