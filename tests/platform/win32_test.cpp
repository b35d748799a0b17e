// The Windows backend where it meets the system: standard input and output in every state a
// caller can leave them in. A case sets its handle with SetStdHandle for the span of one console
// call and puts the original back before anything is checked. Windows has no full device, so
// that case of the POSIX tests has no twin here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/console.h"
#include "platform/windows_api.h"

namespace {

constexpr auto kText = PaddedText("report line\r\n");
constexpr std::uint32_t kTextLength = sizeof "report line\r\n" - 1;

// Runs `call` with `replacement` as the standard handle `which`, then restores the original.
template <typename Call>
std::uint32_t WithStandardHandle(DWORD which, HANDLE replacement, Call call) {
  const HANDLE saved = GetStdHandle(which);
  SetStdHandle(which, replacement);
  const std::uint32_t count = call();
  SetStdHandle(which, saved);
  return count;
}

struct Pipe {
  HANDLE readEnd;
  HANDLE writeEnd;
};

Pipe OpenPipe() {
  Pipe ends{};
  EXPECT_TRUE(CreatePipe(&ends.readEnd, &ends.writeEnd, nullptr, 0));
  return ends;
}

TEST(ConsoleWrite, WritesTheWholeTextIntoAPipeThatIsRead) {
  const Pipe output = OpenPipe();
  const std::uint32_t written = WithStandardHandle(STD_OUTPUT_HANDLE, output.writeEnd,
                                                   [] { return ConsoleWrite(kText.data()); });
  CloseHandle(output.writeEnd);
  EXPECT_EQ(written, kTextLength);
  char bytes[64];
  DWORD got = 0;
  ReadFile(output.readEnd, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(output.readEnd);
  EXPECT_EQ(std::string(bytes, got), "report line\r\n");
}

TEST(ConsoleWrite, ReturnsZeroWhereOutputCannotGo) {
  const Pipe abandoned = OpenPipe();
  CloseHandle(abandoned.readEnd);
  const Pipe reversed = OpenPipe();
  struct Case {
    const char* output;
    HANDLE handle;
  };
  const Case cases[] = {
      {"no standard output (a null handle)", nullptr},
      {"an invalid handle", INVALID_HANDLE_VALUE},
      {"a pipe whose reader has gone", abandoned.writeEnd},
      {"the read end of a pipe", reversed.readEnd},
  };
  for (const Case& c : cases) {
    const std::uint32_t written =
        WithStandardHandle(STD_OUTPUT_HANDLE, c.handle, [] { return ConsoleWrite(kText.data()); });
    EXPECT_EQ(written, 0u) << c.output;
  }
  CloseHandle(abandoned.writeEnd);
  CloseHandle(reversed.readEnd);
  CloseHandle(reversed.writeEnd);
}

TEST(ConsoleReadLine, ReturnsZeroAtEndOfInputAndWithoutInput) {
  const Pipe finished = OpenPipe();
  CloseHandle(finished.writeEnd);
  const Pipe reversed = OpenPipe();
  struct Case {
    const char* input;
    HANDLE handle;
  };
  const Case cases[] = {
      {"a pipe whose writer has gone", finished.readEnd},
      {"no standard input (a null handle)", nullptr},
      {"an invalid handle", INVALID_HANDLE_VALUE},
      {"the write end of a pipe", reversed.writeEnd},
  };
  for (const Case& c : cases) {
    char buffer[128];
    const std::uint32_t count = WithStandardHandle(
        STD_INPUT_HANDLE, c.handle, [&] { return ConsoleReadLine(buffer, sizeof buffer); });
    EXPECT_EQ(count, 0u) << c.input;
  }
  CloseHandle(finished.readEnd);
  CloseHandle(reversed.readEnd);
  CloseHandle(reversed.writeEnd);
}

}  // namespace
