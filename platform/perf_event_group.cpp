// The arithmetic of perf_event_group.h, apart from the system calls.
#include "platform/perf_event_group.h"

namespace {

// The words of a group's read before its values: the number of events and the two times.
constexpr std::size_t kHeaderWords = 3;

}  // namespace

// The size is checked before any word is looked at, and `reading` is written only after every
// check has passed, so a refusal leaves it as it was.
bool ParseGroupReading(const std::uint64_t* words, std::size_t bytes, std::size_t events,
                       GroupReading& reading, std::string& why) {
  if (bytes == 0) {
    why = "the counters were taken by other work (the kernel could not keep the group on them)";
    return false;
  }
  // Two events make (3 + 2) * 8 = 40 bytes.
  const std::size_t expected = (kHeaderWords + events) * sizeof(std::uint64_t);
  if (bytes != expected) {
    why = "a read of the counters gave " + std::to_string(bytes) + " bytes, not " +
          std::to_string(expected);
    return false;
  }
  if (words[0] != events) {
    why = "a read of the counters gave " + std::to_string(words[0]) + " events, not " +
          std::to_string(events);
    return false;
  }
  reading.timeEnabled = words[1];
  reading.timeRunning = words[2];
  reading.values.assign(words + kHeaderWords, words + kHeaderWords + events);
  return true;
}

bool CountedBetween(const GroupReading& before, const GroupReading& after,
                    std::vector<std::uint64_t>& counted, std::string& why) {
  // These checks come first because the unsigned subtractions below would wrap on a smaller later
  // value, and the loop indexes both value lists by one position.
  if (after.timeEnabled < before.timeEnabled || after.timeRunning < before.timeRunning ||
      after.values.size() != before.values.size()) {
    why = "the counters went back between two reads";
    return false;
  }
  const std::uint64_t enabled = after.timeEnabled - before.timeEnabled;
  const std::uint64_t running = after.timeRunning - before.timeRunning;
  // The times must match exactly: 900 ns on the counters out of 1000 ns enabled is refused, not
  // scaled up.
  if (running != enabled) {
    why = "the counters were shared with other events (on them " + std::to_string(running) +
          " of " + std::to_string(enabled) + " ns): a count of part of the spans";
    return false;
  }
  // From here on `counted` is overwritten, so after a false return it may hold only some of the
  // differences. Counts of 100 before and 150 after give 50.
  counted.resize(after.values.size());
  for (std::size_t at = 0; at < after.values.size(); ++at) {
    if (after.values[at] < before.values[at]) {
      why = "the counters went back between two reads";
      return false;
    }
    counted[at] = after.values[at] - before.values[at];
  }
  return true;
}
