// Help for a user who typed an option wrong: the nearest known option's name, and the check
// that keeps the help text readable in an 80-column terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// No help line is wider than this.
inline constexpr std::size_t kHelpColumns = 80;

// The edits (a byte inserted, removed or replaced) that turn one string into the other.
std::size_t EditDistance(std::string_view from, std::string_view to);

// The known name nearest to `unknown`, when it is close: at most a third of the longer name's
// bytes (and at least one) must change. Ties go to the first in `known`. Empty when none is
// close.
std::string NearestName(std::string_view unknown, const std::vector<std::string>& known);

// `text` as lines of at most kHelpColumns, broken at spaces, every line after the first
// starting with `indent`; each line ends in a line break.
std::string WrappedHelp(const std::string& text, const std::string& indent);

// The lines of `text` (1-based) wider than `columns` bytes, the line break not counted.
std::vector<std::size_t> LinesWiderThan(std::string_view text, std::size_t columns);
