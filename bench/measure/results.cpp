#include "bench/measure/results.h"

#include "bench/measure/counted_loop.h"
#include "bench/measure/timed_loop.h"

std::string ResultStore::Add(const Candidate& candidate, const Cell& cell) {
  std::string name = BenchmarkName(candidate, cell);
  const Result& result = byName_[name];
  byCell_[&cell][candidate.name] = &result;
  return name;
}

Result* ResultStore::Named(const std::string& benchmarkName) {
  const auto found = byName_.find(benchmarkName);
  return found == byName_.end() ? nullptr : &found->second;
}

const Result* ResultStore::Find(const Candidate& candidate, const Cell& cell) const {
  const auto inCell = byCell_.find(&cell);
  if (inCell == byCell_.end()) return nullptr;
  const auto found = inCell->second.find(candidate.name);
  if (found == inCell->second.end() || !found->second->reported) return nullptr;
  return found->second;
}

std::uint32_t ResultStore::Failures() const {
  std::uint32_t count = 0;
  for (const auto& entry : byName_) count += entry.second.failed ? 1 : 0;
  return count;
}

Collector::Collector(ResultStore& store, benchmark::BenchmarkReporter* display,
                     ProgressLine* progress, std::map<std::string, double> work)
    : store_(store), display_(display), progress_(progress), work_(std::move(work)) {}

bool Collector::ReportContext(const Context& context) {
  if (progress_ != nullptr) progress_->Hide();
  if (started_) started_();
  if (copy_ != nullptr) copy_->ReportContext(context);
  const bool accepted = display_ == nullptr || display_->ReportContext(context);
  if (display_ != nullptr) display_->GetOutputStream().flush();
  return accepted;
}

void Collector::ReportRuns(const std::vector<Run>& runs) {
  if (copy_ != nullptr) copy_->ReportRuns(runs);
  for (const Run& run : runs) {
    const std::string& name = run.run_name.function_name;
    Result* result = store_.Named(name);
    if (result == nullptr) continue;
    if (!result->reported && progress_ != nullptr) {
      const auto work = work_.find(name);
      progress_->Done(work == work_.end() ? 0 : work->second);
    }
    result->reported = true;
    if (run.error_occurred) {
      result->failed = true;
      result->error = run.error_message;
      continue;
    }
    const auto counter = [&run](const char* counterName) {
      const auto found = run.counters.find(counterName);
      return found == run.counters.end() ? 0.0 : found->second.value;
    };
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "cv") {
      result->cv = counter(kCounterTicks);
      continue;
    }
    // Without repetitions the single run is the median; with them the aggregate, which Google
    // Benchmark reports after the runs, replaces it.
    const bool single = run.run_type == Run::RT_Iteration && !result->measured;
    if (!single && !(run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) continue;
    if (run.counters.count(kCounterEstimatePerByte) != 0) {
      result->ticks = counter(kCounterEstimate);
      result->ticksPerByte = counter(kCounterEstimatePerByte);
      // One read for all the patterns: no pattern's own figure.
      result->ticksPerByteMin = result->ticksPerByteMax = result->ticksPerByte;
      result->counts.instructions = counter(kCounterInstructions);
      result->counts.instructionsPerByte = counter(kCounterInstructionsPerByte);
      result->counts.level1MissesPerByte = counter(kCounterLevel1MissesPerByte);
      result->counts.lastLevelMissesPerByte = counter(kCounterLastLevelMissesPerByte);
      result->counts.cyclesPerByte = counter(kCounterCyclesPerByte);
    } else {
      result->ticks = counter(kCounterTicks);
      result->ticksPerByte = counter(kCounterTicksPerByte);
      result->ticksPerByteMin = counter(kCounterTicksPerByteMin);
      result->ticksPerByteMax = counter(kCounterTicksPerByteMax);
      result->shortSpans = static_cast<std::uint32_t>(counter(kCounterShortSpans));
    }
    result->measured = true;
  }
  if (display_ != nullptr) {
    if (progress_ != nullptr) progress_->Hide();
    display_->ReportRuns(ForDisplay(runs));
    display_->GetOutputStream().flush();
  }
}

std::vector<Collector::Run> Collector::ForDisplay(const std::vector<Run>& runs) const {
  // The console's table has a column per counter: each pattern's span counters would make it
  // many times the width of a terminal. The result file keeps them.
  if (dynamic_cast<benchmark::ConsoleReporter*>(display_) == nullptr) return runs;
  std::vector<Run> shown = runs;
  for (Run& run : shown) {
    // The pattern's part of the span counters' names: "pattern" before the pattern's index.
    const std::string_view pattern(kCounterCallsPerSpan);
    const std::string_view prefix = pattern.substr(0, pattern.find('*'));
    std::erase_if(run.counters,
                  [prefix](const auto& counter) { return counter.first.rfind(prefix, 0) == 0; });
  }
  return shown;
}

void Collector::Finalize() {
  if (progress_ != nullptr) progress_->Finish();
  if (display_ != nullptr) display_->Finalize();
}
