#include "bench/report/table_text.h"

#include <algorithm>
#include <cmath>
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

std::string Percent(double fraction, int decimals) {
  double steps = 1;  // steps a percent is written in, counted exactly
  for (int place = 0; place < decimals; ++place) steps *= 10;
  char text[32];
  std::snprintf(text, sizeof text, "%g %%", std::round(fraction * (100 * steps)) / steps);
  return text;
}

std::string SizeText(std::uint64_t bytes, std::string_view space, std::string_view byteUnit) {
  std::uint64_t count = bytes;
  std::string_view unit = byteUnit;
  for (const SizeUnit& candidate : kSizeUnits) {
    if (bytes % candidate.bytes == 0) {
      count = bytes / candidate.bytes;
      unit = candidate.suffix;
      break;
    }
  }
  return unit.empty() ? std::to_string(count)
                      : std::to_string(count) + std::string(space) + std::string(unit);
}

std::string FigureText(double value) {
  char text[32];
  if (value < 1) {
    std::snprintf(text, sizeof text, "%.3f", value);
  } else if (value < 9.995) {
    std::snprintf(text, sizeof text, "%.2f", value);
  } else if (value < 99.95) {
    std::snprintf(text, sizeof text, "%.1f", value);
  } else if (value < 99999.5) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    std::snprintf(text, sizeof text, "%.0fk", value / 1000);
  }
  return text;
}

std::string GeometricMeanText(double mean) {
  char text[32];
  if (mean < 9999.995) {
    std::snprintf(text, sizeof text, "%.2f", mean);
  } else if (mean < 9999999.5) {
    std::snprintf(text, sizeof text, "%.0f", mean);
  } else {
    return ">1e+07";
  }
  return text;
}

namespace {

// Stands for a space inside a word until Wrapped prints it.
constexpr char kUnbreakableSpace = '\x1f';

}  // namespace

std::string Unbroken(std::string text) {
  std::replace(text.begin(), text.end(), ' ', kUnbreakableSpace);
  return text;
}

std::string Wrapped(std::string_view paragraph, std::string_view indent, Spaces spaces) {
  std::size_t at = paragraph.find_first_not_of(' ');
  if (at == std::string_view::npos) return "\n";
  std::string text;
  std::string line(paragraph.substr(0, at));
  bool lineHasWord = false;
  std::size_t spacesBefore = 0;  // the paragraph's spaces between the last word and `at`
  while (at < paragraph.size()) {
    const std::size_t end = std::min(paragraph.find(' ', at), paragraph.size());
    const std::string_view word = paragraph.substr(at, end - at);
    if (!word.empty()) {
      const std::size_t gap = spaces == Spaces::kAsGiven ? spacesBefore : 1;
      if (lineHasWord && line.size() + gap + word.size() > kSummaryWidth) {
        text += line + '\n';
        line = indent;
        lineHasWord = false;
      }
      if (lineHasWord) line.append(gap, ' ');
      line += word;
      lineHasWord = true;
      spacesBefore = 0;
    }
    ++spacesBefore;  // the space at `end`
    at = end + 1;
  }
  text += line + '\n';
  std::replace(text.begin(), text.end(), kUnbreakableSpace, ' ');
  return text;
}

std::size_t ColumnsPerPart(std::size_t columns, std::size_t labelWidth, std::size_t cellWidth) {
  const std::size_t room = labelWidth < kSummaryWidth ? kSummaryWidth - labelWidth : 0;
  const std::size_t most = std::max<std::size_t>(1, room / cellWidth);
  if (columns == 0) return most;
  const std::size_t parts = (columns + most - 1) / most;
  return (columns + parts - 1) / parts;
}

std::string LabelColumn(const std::string& label, std::size_t width) {
  if (label.size() <= width) return Padded(label, width, false);
  return label + '\n' + std::string(width, ' ');
}
