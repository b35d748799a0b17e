// The progress line at a terminal: cut to fit its width, the last column left free.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>

#include "bench/progress/terminal_line.h"

namespace {

TEST(TerminalLine, FitToColumnsLeavesTheLastColumnFree) {
  const std::tuple<std::string, std::size_t, std::string> cases[] = {
      {"abcdef", 0, "abcdef"},    {"abcdef", 7, "abcdef"}, {"abcdefgh", 8, "abcd..."},
      {"abcdefghij", 6, "ab..."}, {"abcdef", 3, "ab"},     {"abcdef", 1, ""}};
  for (const auto& [line, columns, fitted] : cases) {
    EXPECT_EQ(FitToColumns(line, columns), fitted) << line << " " << columns;
    if (columns != 0) {
      EXPECT_LT(FitToColumns(line, columns).size(), columns);
    }
  }
}

}  // namespace
