#include "bench/measure/benchmark_filter.h"

#include <regex>

bool FilterSelects(const std::string& filter, const std::string& benchmarkName) {
  if (filter.empty() || filter == "all") return true;
  const bool negative = filter.front() == '-';
  const std::regex expression(negative ? filter.substr(1) : filter, std::regex::extended);
  return std::regex_search(benchmarkName, expression) != negative;
}
