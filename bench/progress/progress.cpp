/*
 * Turns benchmark events into a one-line status on a stream. Measuring, Started and Done update
 * the counters and then call Show, which decides from the time since the last write whether to
 * write again; Text builds the line from the current state and changes nothing. The text has three
 * shapes, tried in order: measuring, counted repetitions, plain benchmark counts. shownLength_
 * holds how many characters stand at the terminal, so that a shorter line or a blanking can cover
 * them.
 */
#include "bench/progress/progress.h"

#include "bench/progress/terminal_line.h"
#include "platform/terminal.h"

namespace {

// At a terminal: often enough to look alive, rarely enough that the writes cost nothing next
// to the timings.
constexpr std::chrono::milliseconds kShowEvery{200};
// Elsewhere: a line now and then, so that a log shows the run is alive without filling up.
constexpr std::chrono::seconds kLineEvery{30};

}  // namespace

ProgressTarget StandardErrorTarget() { return {StandardErrorIsTerminal(), StandardErrorColumns()}; }

void RepetitionCount::Started(const std::string& name, std::int64_t iterations) {
  // For runs of one name with 1, 10, 100 and 100 iterations, the second and third starts mark the
  // run before them as a finder. The fourth has no more iterations than the third, so the third
  // counts and done_ becomes 1; the fourth waits for the next start or report.
  const bool finder = unsettled_ && name == last_ && iterations > lastIterations_;
  if (unsettled_ && !finder) ++done_;
  last_ = name;
  lastIterations_ = iterations;
  unsettled_ = true;
}

void RepetitionCount::Reported() {
  // Clearing unsettled_ afterwards keeps the next start from counting this run again, and a second
  // report in a row adds nothing.
  if (unsettled_) ++done_;
  unsettled_ = false;
}

// lastShown_ is set from start_, so start_ must stay declared before it in the class.
ProgressLine::ProgressLine(std::ostream& out, ProgressTarget target, std::size_t total,
                           double totalWork)
    : out_(out),
      target_(target),
      total_(total),
      totalWork_(totalWork),
      start_(std::chrono::steady_clock::now()),
      lastShown_(start_) {}

void ProgressLine::Measuring(const std::string& stage, const std::string& where, double share) {
  measuring_ = true;
  // Unlike measuring_, this is not cleared by Started or Done.
  measuredFirst_ = true;
  stage_ = stage;
  current_ = where;
  measuringShare_ = share;
  Show(false);
}

void ProgressLine::CountRepetitions(std::size_t perBenchmark) {
  repetitionsPerBenchmark_ = perBenchmark;
}

void ProgressLine::Started(const std::string& name, std::int64_t iterations) {
  measuring_ = false;
  current_ = name;
  ++runs_;
  repetitions_.Started(name, iterations);
  Show(false);
}

void ProgressLine::Done(double work) {
  measuring_ = false;
  ++done_;
  repetitions_.Reported();
  workDone_ += work;
  Show(false);
}

void ProgressLine::Hide() {
  if (finished_ || shownLength_ == 0) return;
  out_ << '\r' << std::string(shownLength_, ' ') << '\r' << std::flush;
  // With 0 here the next Show at a terminal writes at once, without waiting for kShowEvery.
  shownLength_ = 0;
}

std::string ProgressLine::Text(std::chrono::steady_clock::time_point now) const {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  if (measuring_) {
    std::string line = "bmcompare: " + stage_ + ", " + std::to_string(seconds) + " s";
    if (measuringShare_ > 0 && measuringShare_ < 1) {
      // 30 s at a share of 0.25 give 30 / 0.25 * 0.75 = 90 s left; adding 0.5 before the cast
      // rounds to the nearest second.
      const auto left =
          static_cast<long long>(elapsed / measuringShare_ * (1 - measuringShare_) + 0.5);
      line += ", about " + std::to_string(left) + " s left";
    }
    if (!current_.empty()) line += "; " + current_;
    return line;
  }
  if (repetitionsPerBenchmark_ != 0) {
    // Until the repetitions end, the benchmarks done stay at 0: the stage is the repetitions.
    const std::size_t total = total_ * repetitionsPerBenchmark_;
    const std::size_t done = repetitions_.done();
    std::string line = "bmcompare: " + std::to_string(done);
    if (total != 0) line += " of " + std::to_string(total);
    line += " repetitions done, " + std::to_string(seconds) + " s";
    // Besides the division by zero, this keeps the unsigned total - done from wrapping when more
    // repetitions are counted than expected.
    if (done > 0 && done < total) {
      const auto left = static_cast<long long>(
          elapsed / static_cast<double>(done) * static_cast<double>(total - done) + 0.5);
      line += ", about " + std::to_string(left) + " s left";
    }
    line += "; " + std::to_string(done_);
    if (total_ != 0) line += " of " + std::to_string(total_);
    line += " benchmarks reported";
    if (!current_.empty()) line += "; running " + current_;
    return line;
  }
  std::string line = "bmcompare: " + std::to_string(done_);
  if (total_ != 0) line += " of " + std::to_string(total_);
  line += " benchmarks done, " + std::to_string(seconds) + " s";
  // Without work done there is nothing to divide by, and work at or past the total leaves no time
  // to show.
  if (!measuredFirst_ && totalWork_ > 0 && workDone_ > 0 && workDone_ < totalWork_) {
    const auto left = static_cast<long long>(elapsed / workDone_ * (totalWork_ - workDone_) + 0.5);
    line += ", about " + std::to_string(left) + " s left";
  }
  // The runs move while the benchmarks done cannot: with interleaved repetitions (the scenario
  // mode) every benchmark finishes near the end.
  if (runs_ != 0) line += "; " + std::to_string(runs_) + " " + runsWord_ + " runs";
  if (!current_.empty()) line += "; running " + current_;
  return line;
}

void ProgressLine::Show(bool force) {
  if (finished_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!target_.terminal) {
    // The first line after kLineEvery, then one every kLineEvery: a short run writes none.
    if (!force && now - lastShown_ < kLineEvery) return;
    lastShown_ = now;
    out_ << Text(now) << '\n' << std::flush;
    return;
  }
  if (!force && shownLength_ != 0 && now - lastShown_ < kShowEvery) return;
  lastShown_ = now;
  std::string line = FitToColumns(Text(now), target_.columns);
  const std::size_t length = line.size();
  // Going from 50 characters to 44 appends six spaces to cover the old tail. shownLength_ then
  // takes 44, since the padding leaves nothing visible.
  if (length < shownLength_) line.append(shownLength_ - length, ' ');
  shownLength_ = length;
  out_ << '\r' << line << std::flush;
}

void ProgressLine::Finish() {
  if (finished_) return;
  // From here on Show and Hide return at once, so a late ShowNow writes nothing either.
  finished_ = true;
  if (shownLength_ != 0) out_ << '\r' << std::string(shownLength_, ' ') << '\r' << std::flush;
}
