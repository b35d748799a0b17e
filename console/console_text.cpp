// ConsoleWrite, ConsoleReadLine and CutAtReturn: one platform call per console call.
#include "console/console.h"
#include "platform/platform.h"

std::uint32_t ConsoleWrite(const char* text) { return WriteStandardOutput(text, TextLength(text)); }

std::uint32_t ConsoleReadLine(char* buffer, std::uint32_t size) {
  return ReadStandardInputLine(buffer, size);
}

void CutAtReturn(char* buffer, std::uint32_t count) {
  for (std::uint32_t index = 0; index < count; ++index) {
    if (buffer[index] == '\r') {
      buffer[index] = '\0';
      return;
    }
  }
}
