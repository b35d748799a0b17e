// A line rewritten in place at a terminal: it must fit the terminal's width, or the terminal
// wraps it and every carriage return then rewrites only its last row, leaving a trail.
#pragma once

#include <cstddef>
#include <string>

// `line` cut to fit `columns` columns, the last column left free (a line that fills the width
// puts some terminals' cursor on the next row); a cut line ends in "...". `columns` 0 (the
// width unknown) leaves the line as it is.
std::string FitToColumns(std::string line, std::size_t columns);
