// Help for a user who typed an option wrong: the nearest known option's name, and the check
// that keeps the help text readable in an 80-column terminal (kSummaryWidth, table_text.h,
// whose Wrapped breaks the help's long lines).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The edits (a byte inserted, removed or replaced) that turn one string into the other.
std::size_t EditDistance(std::string_view from, std::string_view to);

// The known name nearest to `unknown`, when it is close: at most a third of the longer name's
// bytes (and at least one) must change. Ties go to the first in `known`. Empty when none is
// close.
std::string NearestName(std::string_view unknown, const std::vector<std::string>& known);

// The lines of `text` (1-based) wider than `columns` bytes, the line break not counted.
std::vector<std::size_t> LinesWiderThan(std::string_view text, std::size_t columns);
