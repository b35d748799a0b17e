#include "bench/report/table_text.h"

#include <cstdio>

std::string Padded(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

std::string Trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

std::string Ratio(double ratio) {
  if (ratio >= 999.5) return ">999x";
  char text[32];
  const char* format = ratio < 9.995 ? "%.2fx" : ratio < 99.95 ? "%.1fx" : "%.0fx";
  std::snprintf(text, sizeof text, format, ratio);
  return text;
}
