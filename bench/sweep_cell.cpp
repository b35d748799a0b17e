#include "bench/sweep_cell.h"

#include <algorithm>
#include <cstring>
#include <limits>

const char* PatternSetName(PatternSet set) {
  return set == PatternSet::kFound ? "found" : "absent";
}

std::string CellName(const SweepCell& cell) {
  return cell.family + "/m" + std::to_string(cell.m) + "/" + PatternSetName(cell.set);
}

void StageSweepPattern(const SweepCell& cell, std::size_t k) {
  const SweepPattern& pattern = cell.patterns[k];
  std::memcpy(cell.text->block.data() + cell.text->n, pattern.bytes.data(), pattern.bytes.size());
}

namespace sweep_detail {

std::string WrongAnswer(const char* candidateName, const SweepCell& cell, std::size_t k,
                        std::int32_t answer) {
  return std::string(candidateName) + " in " + cell.family + ", m " + std::to_string(cell.m) +
         ", " + PatternSetName(cell.set) + " pattern " + std::to_string(k) + " returned " +
         std::to_string(answer) + ", expected " + std::to_string(cell.patterns[k].expected);
}

std::uint64_t CallsPerSpan(std::uint64_t calls, std::uint64_t ticks) {
  const std::uint64_t scaled =
      (kSweepSpanTicks * calls + ticks - 1) / std::max<std::uint64_t>(1, ticks);
  return std::clamp<std::uint64_t>(scaled, 1, kMostCallsPerSpan);
}

void SetCounters(benchmark::State& state, const SweepCell& cell,
                 const std::vector<std::uint64_t>& ticks, const std::vector<std::uint64_t>& calls) {
  double ticksSum = 0;
  double bytesSum = 0;
  double perByteMin = std::numeric_limits<double>::infinity();
  double perByteMax = 0;
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    const double perCall = static_cast<double>(ticks[k]) / static_cast<double>(calls[k]);
    const auto bytes = static_cast<double>(cell.patterns[k].bytesSearched);
    ticksSum += perCall;
    bytesSum += bytes;
    perByteMin = std::min(perByteMin, perCall / bytes);
    perByteMax = std::max(perByteMax, perCall / bytes);
  }
  state.counters["ticks"] = ticksSum / static_cast<double>(ticks.size());
  state.counters["ticks_per_byte"] = ticksSum / bytesSum;
  state.counters["ticks_per_byte_min"] = perByteMin;
  state.counters["ticks_per_byte_max"] = perByteMax;
}

}  // namespace sweep_detail
