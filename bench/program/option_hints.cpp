#include "bench/program/option_hints.h"

#include <algorithm>

std::size_t EditDistance(std::string_view from, std::string_view to) {
  // One row of the table at a time: row[j] is the distance from the prefix of `from` read so
  // far to the first j bytes of `to`.
  std::vector<std::size_t> row(to.size() + 1);
  for (std::size_t j = 0; j <= to.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= from.size(); ++i) {
    std::size_t diagonal = row[0];  // the distance of the two prefixes one byte shorter
    row[0] = i;
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t replace = diagonal + (from[i - 1] == to[j - 1] ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, replace});
      diagonal = above;
    }
  }
  return row[to.size()];
}

std::string NearestName(std::string_view unknown, const std::vector<std::string>& known) {
  std::string nearest;
  std::size_t nearestDistance = 0;
  for (const std::string& name : known) {
    const std::size_t distance = EditDistance(unknown, name);
    const std::size_t allowed = std::max<std::size_t>(1, std::max(unknown.size(), name.size()) / 3);
    if (distance > allowed) continue;
    if (nearest.empty() || distance < nearestDistance) {
      nearest = name;
      nearestDistance = distance;
    }
  }
  return nearest;
}

std::vector<std::size_t> LinesWiderThan(std::string_view text, std::size_t columns) {
  std::vector<std::size_t> wide;
  std::size_t line = 1;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    if (end > columns) wide.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++line;
  }
  return wide;
}
