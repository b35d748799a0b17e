#include "bench/measure/cost_model.h"

double EstimatedCost(const EventCounts& counts, const EventCounter& counter) {
  if (counter.CountsCycles()) return static_cast<double>(counts.cycles);
  return static_cast<double>(counts.instructions) +
         kLevel1MissCost * static_cast<double>(counts.level1Misses) +
         kLastLevelMissCost * static_cast<double>(counts.lastLevelMisses);
}

std::string CostModelText(const EventCounter& counter) {
  if (counter.CountsCycles()) return "the processor's cycles, counted";
  const auto weight = [](double cost) { return std::to_string(static_cast<int>(cost)); };
  return "instructions + " + weight(kLevel1MissCost) + " x L1 misses + " +
         weight(kLastLevelMissCost) + " x LL misses";
}
