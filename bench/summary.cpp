#include "bench/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::size_t kLabelWidth = 23;  // the longest candidate name
// "candidate / baseline" in the class table, which has no bar.
constexpr std::size_t kClassLabelWidth = 38;
constexpr std::size_t kCellWidth = 15;  // " 12345678 1.23x"
constexpr std::size_t kColumnsPerTable = 4;
constexpr std::size_t kBarWidth = 14;
static_assert(kLabelWidth + kColumnsPerTable * kCellWidth + 2 + kBarWidth <= 100,
              "a summary row fits in 100 columns");
static_assert(kClassLabelWidth + kColumnsPerTable * kCellWidth <= 100,
              "a class table row fits in 100 columns");

const SummaryCollector::Cell* Find(const SummaryCollector& collector, const Candidate& candidate,
                                   const Workload& workload) {
  const auto found = collector.cells().find(BenchmarkName(candidate, workload));
  return found == collector.cells().end() ? nullptr : &found->second;
}

const Candidate* Named(const std::vector<Candidate>& candidates, std::string_view name) {
  for (const Candidate& candidate : candidates) {
    if (name == candidate.name) return &candidate;
  }
  return nullptr;
}

std::string Padded(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

// Ticks as a whole number while it fits eight columns, else in millions.
std::string Ticks(double ticks) {
  char text[32];
  if (ticks < 1e8) {
    std::snprintf(text, sizeof text, "%.0f", ticks);
  } else {
    std::snprintf(text, sizeof text, "%.0fM", ticks / 1e6);
  }
  return text;
}

// Three significant digits at most, in five columns up to 999x.
std::string Ratio(double ratio) {
  char text[32];
  const char* format = ratio < 9.995 ? "%.2fx" : ratio < 99.95 ? "%.1fx" : "%.0fx";
  std::snprintf(text, sizeof text, format, ratio);
  return text;
}

// What a summary cell shows for a pairing that has no measured time.
std::string Unmeasured(const Candidate& candidate, const Workload& workload,
                       const SummaryCollector::Cell* cell) {
  if (!Applies(candidate, workload)) return "n/a";
  if (cell != nullptr && cell->failed) return "FAILED";
  return "-";  // filtered out by --benchmark_filter
}

// One cell: the candidate's median ticks, and its ratio to `baseline` in the same workload.
std::string CellText(const SummaryCollector& collector, const Candidate& candidate,
                     const Candidate* baseline, const Workload& workload, bool withTicks) {
  const SummaryCollector::Cell* cell = Find(collector, candidate, workload);
  if (cell == nullptr || !cell->measured || cell->failed) {
    return Unmeasured(candidate, workload, cell);
  }
  std::string text = withTicks ? Ticks(cell->medianTicks) : "";
  const SummaryCollector::Cell* base =
      baseline == nullptr ? nullptr : Find(collector, *baseline, workload);
  if (base != nullptr && base->measured && !base->failed && base->medianTicks > 0) {
    if (withTicks) text += ' ';
    text += Ratio(cell->medianTicks / base->medianTicks);
  }
  return text.empty() ? "-" : text;
}

void PrintHeader(std::ostream& out, const char* first, std::size_t labelWidth,
                 const std::vector<Workload>& workloads, std::size_t begin, std::size_t end,
                 bool withBar) {
  out << Padded(first, labelWidth, false);
  for (std::size_t index = begin; index < end; ++index) {
    out << Padded(workloads[index].name, kCellWidth, true);
  }
  if (withBar) out << "  " << workloads.back().name;
  out << '\n';
}

// A bar per row for the last workload, its length proportional to the row's median ticks
// against the slowest measured row, so the ranking shows without reading numbers.
std::string Bar(const SummaryCollector& collector, const std::vector<Candidate>& candidates,
                const Candidate& candidate, const Workload& workload) {
  double slowest = 0;
  for (const Candidate& other : candidates) {
    const SummaryCollector::Cell* cell = Find(collector, other, workload);
    if (cell != nullptr && cell->measured && !cell->failed)
      slowest = std::max(slowest, cell->medianTicks);
  }
  const SummaryCollector::Cell* cell = Find(collector, candidate, workload);
  if (cell == nullptr || !cell->measured || cell->failed || slowest <= 0) {
    return cell != nullptr && cell->failed ? "FAILED" : "";
  }
  const auto length = static_cast<std::size_t>(
      std::max(1.0, std::round(static_cast<double>(kBarWidth) * cell->medianTicks / slowest)));
  return std::string(std::min(length, kBarWidth), '#');
}

void PrintLegend(std::ostream& out, const SummaryCollector& collector, const WorkloadSet& set) {
  out << "ticks: time-stamp-counter ticks per call, a constant-rate clock rather than core "
         "cycles;\n"
         "  median over the repetitions. std::bmh / std::bm: std::boyer_moore_horspool_searcher /\n"
         "  std::boyer_moore_searcher, per_call: built inside every timed call, prebuilt: built\n"
         "  once outside the timing. n/a: the answer is fixed by the candidate's contract (a\n"
         "  pattern too short for it), or a skip chain outside a not-found scenario. FAILED: a\n"
         "  wrong result, see the error above. -: not run.\n";
  double worstCv = -1;
  std::string worstName;
  for (const auto& [name, cell] : collector.cells()) {
    if (cell.measured && cell.cv > worstCv) {
      worstCv = cell.cv;
      worstName = name;
    }
  }
  if (worstCv >= 0) {
    char text[160];
    std::snprintf(text, sizeof text, "Largest coefficient of variation of ticks: %.1f%% (%s).\n",
                  100 * worstCv, worstName.c_str());
    out << text;
  }
  if (!set.textSource.empty()) {
    out << "Text: " << set.textSource << ", " << set.workloads.front().n << " bytes.\n";
    for (const Workload& workload : set.workloads) {
      std::string pattern =
          workload.pattern.size() <= 48 ? workload.pattern : workload.pattern.substr(0, 45) + "...";
      out << "  " << workload.name << ": " << workload.m << (workload.m == 1 ? " byte" : " bytes")
          << ", expected " << workload.expected << ", '" << pattern << "'\n";
    }
  }
}

}  // namespace

bool SummaryCollector::ReportContext(const Context& context) {
  return display_.ReportContext(context);
}

void SummaryCollector::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    Cell& cell = cells_[run.run_name.function_name];
    if (run.error_occurred) {
      cell.failed = true;
      cell.error = run.error_message;
      continue;
    }
    const auto ticks = run.counters.find("ticks");
    if (ticks == run.counters.end()) continue;
    if (run.run_type == Run::RT_Iteration) {
      // Without repetitions the single run is the median; with them the aggregate, which
      // Google Benchmark reports after the runs, replaces it.
      if (!cell.measured) cell.medianTicks = ticks->second.value;
      cell.measured = true;
    } else if (run.aggregate_name == "median") {
      cell.medianTicks = ticks->second.value;
      cell.measured = true;
    } else if (run.aggregate_name == "cv") {
      cell.cv = ticks->second.value;
    }
  }
  display_.ReportRuns(runs);
}

void SummaryCollector::Finalize() { display_.Finalize(); }

std::uint32_t SummaryCollector::failures() const {
  std::uint32_t count = 0;
  for (const auto& entry : cells_) count += entry.second.failed ? 1 : 0;
  return count;
}

std::string BenchmarkName(const Candidate& candidate, const Workload& workload) {
  return std::string(candidate.name) + "/" + workload.name;
}

void PrintSummary(std::ostream& out, const SummaryCollector& collector,
                  const std::vector<Candidate>& candidates, const WorkloadSet& set) {
  const std::vector<Workload>& workloads = set.workloads;
  const Candidate* reference = Named(candidates, kReferenceName);

  out << "\nbmcompare summary: median ticks per call, and the ratio to " << kReferenceName << '\n';
  for (std::size_t begin = 0; begin < workloads.size(); begin += kColumnsPerTable) {
    const std::size_t end = std::min(begin + kColumnsPerTable, workloads.size());
    const bool withBar = end == workloads.size();
    out << '\n';
    PrintHeader(out, "candidate", kLabelWidth, workloads, begin, end, withBar);
    for (const Candidate& candidate : candidates) {
      std::string row = Padded(candidate.name, kLabelWidth, false);
      for (std::size_t index = begin; index < end; ++index) {
        row += Padded(CellText(collector, candidate, reference, workloads[index], true), kCellWidth,
                      true);
      }
      if (withBar) row += "  " + Bar(collector, candidates, candidate, workloads.back());
      out << row.substr(0, row.find_last_not_of(' ') + 1) << '\n';
    }
  }

  out << "\nEach against the textbook search of its class (its ratio to that search's ticks)\n";
  for (std::size_t begin = 0; begin < workloads.size(); begin += kColumnsPerTable) {
    const std::size_t end = std::min(begin + kColumnsPerTable, workloads.size());
    out << '\n';
    PrintHeader(out, "candidate / baseline", kClassLabelWidth, workloads, begin, end, false);
    for (const Candidate& candidate : candidates) {
      if (candidate.classBaseline == nullptr) continue;
      const Candidate* baseline = Named(candidates, candidate.classBaseline);
      out << Padded(std::string(candidate.name) + " / " + candidate.classBaseline, kClassLabelWidth,
                    false);
      for (std::size_t index = begin; index < end; ++index) {
        out << Padded(CellText(collector, candidate, baseline, workloads[index], false), kCellWidth,
                      true);
      }
      out << '\n';
    }
  }
  out << '\n';
  PrintLegend(out, collector, set);
}
