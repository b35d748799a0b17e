/*
 * Shortens a line that would reach the last column, counting bytes as columns.
 */
#include "bench/progress/terminal_line.h"

#include <string_view>

namespace {

constexpr std::string_view kCutMark = "...";

}  // namespace

std::string FitToColumns(std::string line, std::size_t columns) {
  if (columns == 0 || line.size() < columns) return line;
  const std::size_t room = columns - 1;
  if (room <= kCutMark.size()) return line.substr(0, room);
  // Ten columns give a room of 9: six bytes, then the mark.
  line.resize(room - kCutMark.size());
  return line += kCutMark;
}
