#include "peers/floor_race.h"

#include <algorithm>
#include <cstdio>

#include "platform/cycle_counter.h"

std::uint64_t CallsPerRound(const RaceLength& length, std::uint32_t n) {
  return std::max<std::uint64_t>(3, length.bytesPerRound / n);
}

bool RaceOnText(std::string& out, const char* textName, const std::vector<std::uint8_t>& text,
                const std::vector<FloorCandidate>& candidates, const RaceLength& length) {
  const auto n = static_cast<std::uint32_t>(text.size());
  const std::uint64_t calls = CallsPerRound(length, n);
  for (const FloorCandidate& candidate : candidates) {
    const std::int32_t answer =
        candidate.call(0, text.data(), n, candidate.pattern.data(),
                       static_cast<std::uint32_t>(candidate.pattern.size()));
    if (answer != -1) {
      out += candidate.name + " answers " + std::to_string(answer) + ", not -1, on " + textName +
             ": not timed\n";
      return false;
    }
  }
  std::vector<std::vector<double>> rates(candidates.size());
  for (std::uint32_t round = 0; round < length.rounds; ++round) {
    for (std::size_t index = 0; index < candidates.size(); ++index) {
      const FloorCandidate& candidate = candidates[index];
      const auto m = static_cast<std::uint32_t>(candidate.pattern.size());
      const std::uint64_t begin = ReadTimeStampCounter();
      for (std::uint64_t call = 0; call < calls; ++call) {
        candidate.call(0, text.data(), n, candidate.pattern.data(), m);
      }
      const std::uint64_t ticks = ReadTimeStampCounter() - begin;
      rates[index].push_back(static_cast<double>(calls * n) / static_cast<double>(ticks));
    }
  }
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    std::vector<double>& rate = rates[index];
    std::sort(rate.begin(), rate.end());
    char line[160];
    std::snprintf(line, sizeof line, "%-8s %9u  %-22s %6.1f  (%.1f .. %.1f)\n", textName, n,
                  candidates[index].name.c_str(), rate[rate.size() / 2], rate.front(), rate.back());
    out += line;
  }
  return true;
}
