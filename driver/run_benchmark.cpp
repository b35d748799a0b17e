#include "driver/run_benchmark.h"

#include <cstdint>

#include "console/console.h"
#include "driver/cycle_timer.h"
#include "driver/fixture.h"
#include "driver/run_table.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t kLineBufferSize = 128;
constexpr std::uint32_t kNumberTextSize = 20;
constexpr std::uint32_t kPauseMilliseconds = 250;

constexpr auto kBanner =
    PaddedText(" bmbench - clocks per call of four Boyer-Moore substring searches\r\n");
constexpr auto kStartPrompt =
    PaddedText(" Please terminate any high-priority tasks and press ENTER to begin.");
constexpr auto kHeader = PaddedText("\r\n\r\n Boyer - Moore Tests:\r\n\r\n");
constexpr auto kBetweenNumbers = PaddedText(" clocks; Return value: ");
constexpr auto kExitPrompt = PaddedText("\r\n Press ENTER to exit...");

char StartLine[kLineBufferSize];
char ExitLine[kLineBufferSize];
// The longest decimal text takes 12 bytes, which leaves eight readable bytes after its NUL.
char ClocksText[kNumberTextSize];
char ResultText[kNumberTextSize];

// What was typed is never used: the read only waits until the user ends a line.
void WaitForEnter(char* buffer) {
  const std::uint32_t count = ConsoleReadLine(buffer, kLineBufferSize);
  CutAtReturn(buffer, count);
}

}  // namespace

void RunBenchmark() {
  ConsoleWrite(kBanner.data());
  ConsoleWrite(kStartPrompt.data());
  WaitForEnter(StartLine);
  ConsoleWrite(kHeader.data());

  std::int32_t stagedScenario = 0;
  for (const Run& run : RunTable) {
    if (run.scenario != stagedScenario) {
      StagePattern(run.scenario);
      stagedScenario = run.scenario;
    }
    ConsoleWrite(run.label);
    FormatDecimal(MeasureCycles(run), ClocksText);
    ConsoleWrite(ClocksText);
    ConsoleWrite(kBetweenNumbers.data());
    FormatDecimal(ResultCell, ResultText);
    ConsoleWrite(ResultText);
    ConsoleWrite(run.lineEnd);
    SleepMilliseconds(kPauseMilliseconds);
  }

  ConsoleWrite(kExitPrompt.data());
  WaitForEnter(ExitLine);
}
