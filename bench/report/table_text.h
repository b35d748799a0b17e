// The text pieces of bmcompare's tables: padding to a column, trimming a row, and a ratio in a
// fixed width. Shared by the scenario summary and the sweep's report so that both tables read
// the same numbers the same way.
#pragma once

#include <cstddef>
#include <string>

// `text` filled with spaces to `width` columns, on the left when `right` (right-aligned);
// a longer text is returned whole.
std::string Padded(std::string text, std::size_t width, bool right);

// The row without its trailing spaces.
std::string Trimmed(const std::string& row);

// Three significant digits and an "x", always in kRatioWidth columns: "0.87x", "12.3x", "123x".
// A ratio of a thousand or more comes only from a run the machine disturbed, and shows as
// ">999x" rather than widening its line.
inline constexpr std::size_t kRatioWidth = 5;
std::string Ratio(double ratio);
