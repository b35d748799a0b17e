#include "bench/measure/watchdog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "bench/candidates/prepared_search.h"
#include "bench/common/escape.h"
#include "platform/fault_trap.h"

namespace {

// How often the watchdog looks at the step, and after how long a still step redraws the line.
constexpr auto kWatchEvery = std::chrono::milliseconds(20);
constexpr auto kRedrawAfter = std::chrono::milliseconds(500);
// The longest pattern the line shows as well as names.
constexpr std::size_t kShownPatternBytes = 64;

// The crash the trap handed over.
std::atomic<bool> crashed{false};
TrappedFault crash{};

// In the faulting thread: a crash inside a loaded step is the watchdog's to report, and the
// thread waits for the end; any other crash is bmcompare's own and takes its ordinary course.
bool OnCrash(const TrappedFault& fault) {
  if (!CurrentLoadedStep().active.load(std::memory_order_acquire)) return false;
  crash = fault;
  crashed.store(true, std::memory_order_release);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

struct Watch {
  double callBound;
  ProgressLine* progress;
  const ResultCopy* copy;
  std::string resultPath;
  void (*say)(const std::string& line);
};

[[noreturn]] void Fail(const Watch& watch, const std::string& fault) {
  const LoadedStep& step = CurrentLoadedStep();
  const char* const candidate = step.candidate.load(std::memory_order_relaxed);
  const Cell* const cell = step.cell.load(std::memory_order_relaxed);
  const std::size_t pattern = step.pattern.load(std::memory_order_relaxed);
  if (watch.progress != nullptr) watch.progress->Hide();
  const std::string& bytes = cell->patterns[pattern].bytes;
  const std::string where = cell->where + " pattern " + std::to_string(pattern) +
                            (bytes.size() <= kShownPatternBytes ? " " + CLiteral(bytes) : "");
  std::string line =
      std::string("candidate ") + candidate + " failed while timed, in " + where + ": " + fault;
  if (!watch.resultPath.empty() && watch.copy != nullptr) {
    std::ofstream out(watch.resultPath, std::ios::binary | std::ios::trunc);
    out << watch.copy->WithFailure(std::string(candidate) + "/" + cell->name,
                                   std::string(candidate) + " in " + where + ": " + fault);
    out.close();
    line += out ? "; " + watch.resultPath + " holds what finished" : "; the result file is lost";
  }
  watch.say(line + "; the run ends here");
  std::_Exit(1);
}

void Run(Watch watch) {
  const LoadedStep& step = CurrentLoadedStep();
  std::uint64_t lastBegun = 0;
  auto stillSince = std::chrono::steady_clock::now();
  bool redrawn = false;
  for (;;) {
    std::this_thread::sleep_for(kWatchEvery);
    if (crashed.load(std::memory_order_acquire)) {
      std::string fault = std::string("a crash, ") + crash.what;
      if (crash.addressKnown) {
        char address[32];
        std::snprintf(address, sizeof address, " at address 0x%llx",
                      static_cast<unsigned long long>(crash.address));
        fault += address;
      }
      Fail(watch, fault);
    }
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t begun = step.begun.load(std::memory_order_acquire);
    if (begun != lastBegun || !step.active.load(std::memory_order_acquire)) {
      lastBegun = begun;
      stillSince = now;
      redrawn = false;
      continue;
    }
    // The step stands still, so the main thread is inside the searcher and out of the
    // progress line's code: drawing it from here cannot meet it there.
    if (!redrawn && now - stillSince >= kRedrawAfter && watch.progress != nullptr) {
      watch.progress->ShowNow();
      redrawn = true;
    }
    if (std::chrono::duration<double>(now - stillSince).count() >= watch.callBound) {
      Fail(watch, "no answer within " + Seconds(watch.callBound) + " s (--call-bound)");
    }
  }
}

}  // namespace

ResultCopy::ResultCopy() {
  json_.SetOutputStream(&text_);
  json_.SetErrorStream(&errors_);
}

std::string ResultCopy::WithFailure(const std::string& benchmarkName,
                                    const std::string& error) const {
  std::string text = text_.str();
  // Before the context there is nothing; after it, the benchmarks' list is open, and it ends
  // in the last entry's closing brace once an entry was written.
  if (text.empty()) text = "{\n  \"context\": {},\n  \"benchmarks\": [\n";
  const std::size_t end = text.find_last_not_of(" \n");
  if (end != std::string::npos && text[end] == '}') text += ",\n";
  const std::string name = JsonString(benchmarkName);
  text += "    {\n      \"name\": " + name + ",\n      \"run_name\": " + name +
          ",\n      \"run_type\": \"iteration\",\n      \"error_occurred\": true,\n"
          "      \"error_message\": " +
          JsonString(error) + "\n    }\n  ]\n}\n";
  return text;
}

void StartWatchdog(double callBound, ProgressLine* progress, const ResultCopy* copy,
                   std::string resultPath, void (*say)(const std::string& line)) {
  TrapFaults(&OnCrash);
  std::thread(&Run, Watch{callBound, progress, copy, std::move(resultPath), say}).detach();
}
