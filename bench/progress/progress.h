// A one-line progress display for runs whose standard output shows nothing until the end
// (--summary-only, and the JSON and CSV formats) and for the sweep, on standard error. At a
// terminal it is rewritten in place with a carriage return at most a few times a second, cut to
// the terminal's width (a wrapped line would leave a trail of rows), and blanked when the run
// ends so that what follows starts on a clean line. Anywhere else (a file, a pipe, a CI log)
// it writes no carriage returns: a whole line now and then, kLineEvery apart. Given the work of
// every benchmark (in any unit), it also shows an estimate of the time left: the time so far
// scaled by the work left over the work done.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

// Where the line goes: a terminal of `columns` columns (0: unknown width), or not a terminal.
struct ProgressTarget {
  bool terminal = false;
  std::uint32_t columns = 0;
};

// Standard error as platform/terminal.h sees it.
ProgressTarget StandardErrorTarget();

// The repetitions done, told from the runs as they start. Google Benchmark reports a benchmark
// only after its last repetition, which with interleaved repetitions (the scenario mode) comes
// near the end of the whole run, and it says nothing when a repetition ends. But each of a
// benchmark's runs is one repetition, except in its first repetition, where the runs before the
// last only find the iterations it needs, each with more iterations than the one before. So a
// run is settled when the next one starts: a finder when that is the same benchmark with more
// iterations, else a whole repetition; and the last run of a benchmark is settled by its
// report.
class RepetitionCount {
 public:
  void Started(const std::string& name, std::int64_t iterations);
  void Reported();
  std::size_t done() const { return done_; }

 private:
  std::string last_;
  std::int64_t lastIterations_ = 0;
  bool unsettled_ = false;
  std::size_t done_ = 0;
};

class ProgressLine {
 public:
  // `total`: how many benchmarks will run; 0 when not known. `totalWork`: the sum of the work
  // that Done() will be given, 0 for no estimate.
  ProgressLine(std::ostream& out, ProgressTarget target, std::size_t total, double totalWork = 0);

  // A run of this benchmark (a repetition, or one of Google Benchmark's runs that find how
  // many iterations a repetition needs) of `iterations` is about to start.
  void Started(const std::string& name, std::int64_t iterations = 0);
  // Every benchmark runs this many repetitions (the scenario mode): the line then counts them as
  // they end, out of their total, and estimates the time left from them.
  void CountRepetitions(std::size_t perBenchmark);
  // What the line calls the runs it counts: "timed" unless told ("counted" under --counts).
  void NameRuns(std::string word) { runsWord_ = std::move(word); }
  // A run that measures its benchmarks before it reports them (the sweep's passes,
  // paired_cell.h) is at `stage` ("round 3 of 9"), in `where`, with `share` (0 to 1) of its
  // measuring done, for the estimate. The line shows the stage until the first report; the
  // reports that follow then show no estimate, since their work was done in the measuring.
  void Measuring(const std::string& stage, const std::string& where, double share);
  // Every repetition of this benchmark is done; `work` counts towards the estimate.
  void Done(double work = 0);
  // Blanks the line until the next update, so that other output starts on a clean line.
  void Hide();
  // Shows the line as it stands now, whenever it was last shown, at a terminal and elsewhere
  // alike: the watchdog's, when a step has stood still (measure/watchdog.h).
  void ShowNow() { Show(true); }
  // Blanks the line; nothing is written after this.
  void Finish();

 private:
  std::string Text(std::chrono::steady_clock::time_point now) const;
  void Show(bool force);

  std::ostream& out_;
  ProgressTarget target_;
  std::size_t total_;
  std::size_t done_ = 0;
  std::size_t runs_ = 0;
  std::string runsWord_ = "timed";
  std::size_t repetitionsPerBenchmark_ = 0;  // 0: not counted
  RepetitionCount repetitions_;
  double totalWork_;
  double workDone_ = 0;
  std::string current_;
  bool measuring_ = false;
  bool measuredFirst_ = false;  // Measuring was called: the reports carry no estimate
  std::string stage_;
  double measuringShare_ = 0;
  std::size_t shownLength_ = 0;
  bool finished_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastShown_;
};
