#include "bench/measure/progress.h"

namespace {

// Often enough to look alive, rarely enough that the writes cost nothing next to the timings.
constexpr std::chrono::milliseconds kShowEvery{200};

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, std::size_t total, double totalWork)
    : out_(out),
      total_(total),
      totalWork_(totalWork),
      start_(std::chrono::steady_clock::now()),
      lastShown_(start_) {}

void ProgressLine::Started(const std::string& name) {
  current_ = name;
  Show(false);
}

void ProgressLine::Done(double work) {
  ++done_;
  workDone_ += work;
  Show(false);
}

void ProgressLine::Hide() {
  if (finished_ || shownLength_ == 0) return;
  out_ << '\r' << std::string(shownLength_, ' ') << '\r' << std::flush;
  shownLength_ = 0;
}

void ProgressLine::Show(bool force) {
  if (finished_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && shownLength_ != 0 && now - lastShown_ < kShowEvery) return;
  lastShown_ = now;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
  std::string line = "bmcompare: " + std::to_string(done_);
  if (total_ != 0) line += " of " + std::to_string(total_);
  line += " benchmarks done, " + std::to_string(seconds) + " s";
  if (totalWork_ > 0 && workDone_ > 0 && workDone_ < totalWork_) {
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const auto left = static_cast<long long>(elapsed / workDone_ * (totalWork_ - workDone_) + 0.5);
    line += ", about " + std::to_string(left) + " s left";
  }
  if (!current_.empty()) line += "; running " + current_;
  const std::size_t length = line.size();
  if (length < shownLength_) line.append(shownLength_ - length, ' ');
  shownLength_ = length;
  out_ << '\r' << line << std::flush;
}

void ProgressLine::Finish() {
  if (finished_) return;
  finished_ = true;
  if (shownLength_ != 0) out_ << '\r' << std::string(shownLength_, ' ') << '\r' << std::flush;
}
