#include "driver/run_table.h"

#include <utility>

#include "console/console.h"

namespace {

// The last run of each of the first three blocks leaves an empty line after it.
constexpr auto kLineEnd = PaddedText(" \r\n");
constexpr auto kBlockEnd = PaddedText(" \r\n\r\n");

constexpr std::uint32_t kNameWidth = 7;
constexpr std::uint32_t kTagWidth = 6;

// Appends `text`, then blanks up to `width` characters; `length` is where the label ends.
consteval void Append(Run& run, std::uint32_t& length, const char* text, std::uint32_t width = 0) {
  std::uint32_t written = 0;
  for (; text[written] != '\0'; ++written) run.label[length++] = text[written];
  for (; written < width; ++written) run.label[length++] = ' ';
}

consteval Run RunOf(std::uint32_t routine, std::int32_t scenario) {
  Run run{};
  std::uint32_t length = 0;
  Append(run, length, kRoutines[routine].name, kNameWidth);
  Append(run, length, "(BM ");
  Append(run, length, kRoutines[routine].tag, kTagWidth);
  Append(run, length, "-> ");
  Append(run, length, kScenarios[scenario - 1].wording);
  Append(run, length, "): ");
  // Every label must leave room for its NUL and the bytes TextLength may read after it; an
  // index past the array fails the constant evaluation.
  if (length + 1 + kTextTail > sizeof run.label) throw "label too long for its storage";
  const bool endsBlock = routine + 1 == kRoutineCount && scenario < kScenarioCount;
  run.lineEnd = endsBlock ? kBlockEnd.data() : kLineEnd.data();
  run.routine = routine;
  run.scenario = scenario;
  return run;
}

template <std::int32_t... RunIndex>
consteval std::array<Run, kRunCount> BuildRunTable(
    std::integer_sequence<std::int32_t, RunIndex...>) {
  return {RunOf(static_cast<std::uint32_t>(RunIndex) % kRoutineCount,
                RunIndex / static_cast<std::int32_t>(kRoutineCount) + 1)...};
}

}  // namespace

constexpr std::array<Run, kRunCount> RunTable =
    BuildRunTable(std::make_integer_sequence<std::int32_t, kRunCount>{});
