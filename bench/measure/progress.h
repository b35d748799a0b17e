// A one-line progress display for runs whose standard output shows nothing until the end
// (--summary-only, and the JSON and CSV formats) and for the sweep: on standard error, rewritten
// in place with a carriage return at most a few times a second, and blanked when the run ends so
// that what follows starts on a clean line. Given the work of every benchmark (in any unit), it
// also shows an estimate of the time left: the time so far scaled by the work left over the work
// done.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

class ProgressLine {
 public:
  // `total`: how many benchmarks will run; 0 when not known. `totalWork`: the sum of the work
  // that Done() will be given, 0 for no estimate.
  ProgressLine(std::ostream& out, std::size_t total, double totalWork = 0);

  // A repetition of this benchmark is about to run.
  void Started(const std::string& name);
  // Every repetition of this benchmark is done; `work` counts towards the estimate.
  void Done(double work = 0);
  // Blanks the line until the next update, so that other output starts on a clean line.
  void Hide();
  // Blanks the line; nothing is written after this.
  void Finish();

 private:
  void Show(bool force);

  std::ostream& out_;
  std::size_t total_;
  std::size_t done_ = 0;
  double totalWork_;
  double workDone_ = 0;
  std::string current_;
  std::size_t shownLength_ = 0;
  bool finished_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastShown_;
};
