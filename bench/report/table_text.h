// The text pieces of bmcompare's output: padding to a column, trimming a row, a ratio in a
// fixed width, percents and sizes, the summaries' width and paragraphs wrapped to it. Shared by
// the scenario summary, the sweep's report and the help so that all read the same numbers the
// same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The width every line of the summaries and the help keeps to (an 80-column terminal): prose,
// legends and every table whose columns can be split into parts of this width.
inline constexpr std::size_t kSummaryWidth = 80;
// The width of a table that would lose its point in parts (the scenario summary's ticks and
// ratios of all four scenarios beside their bar): the limit of every line, whatever it holds.
inline constexpr std::size_t kWidestLine = 100;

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

// The marks beside a figure or a ratio in both modes' summaries (measure/paired_rounds.h says
// when each is given); kNoMark for none.
inline constexpr char kFastestMark = '*';
inline constexpr char kNoiseMark = '~';
inline constexpr char kSlowerMark = '!';
inline constexpr char kUndecidedMark = '?';
inline constexpr char kNoMark = ' ';

// A share as the legends say it, to `decimals` places of a percent and without trailing zeros:
// a threshold to a tenth ("2 %", "0.5 %"), a confidence to the whole percent ("96 %").
std::string Percent(double fraction, int decimals = 1);

// The units a size is written and read in, largest first.
struct SizeUnit {
  const char* suffix;
  std::uint64_t bytes;
};
inline constexpr SizeUnit kSizeUnits[] = {
    {"GiB", std::uint64_t{1} << 30}, {"MiB", std::uint64_t{1} << 20}, {"KiB", 1024}};

// `bytes` in the largest unit of kSizeUnits it is a whole number of, else in `byteUnit`, with
// `space` between the number and the unit: "4 MiB" and "3000 bytes" (space " ", byteUnit
// "bytes"), "4MiB" and "3000" (both "").
std::string SizeText(std::uint64_t bytes, std::string_view space, std::string_view byteUnit);

// A figure of a sweep table, ticks per byte: three significant digits, in five characters up to
// 9999k, in six up to 99999k ("0.123", "12.3", "1234k").
std::string FigureText(double value);

// A rank's geometric mean in the seven columns of its heading: two decimals, none from 10^4,
// and ">1e+07" for a search ten million times slower than the fastest (only a disturbed run).
std::string GeometricMeanText(double mean);

// What Wrapped puts between two words on a line: one space, however many the paragraph has
// (prose), or the paragraph's own spaces (the help's columns, "--families=LIST  default").
enum class Spaces : std::uint8_t { kOne, kAsGiven };

// The paragraph in lines of at most kSummaryWidth columns, broken at spaces, each ending in a
// newline: its own leading spaces open the first line, `indent` opens every later one. A word
// longer than a line (a file's path) stands alone on its line, whole.
std::string Wrapped(std::string_view paragraph, std::string_view indent = {},
                    Spaces spaces = Spaces::kOne);

// The text with its spaces made ones Wrapped never breaks at (it prints them as spaces): a
// command a user may type, kept on one line.
std::string Unbroken(std::string text);

// How many of a table's `columns` each of its parts shows, when a part's row is a label of
// `labelWidth` then columns of `cellWidth`: as few parts as kSummaryWidth allows (at least one
// column each), the columns shared out evenly so that the last part is not a stub.
std::size_t ColumnsPerPart(std::size_t columns, std::size_t labelWidth, std::size_t cellWidth);

// A row's first column: the label padded to `width`, or, when it is longer (a family named
// after a long file), the label on a line of its own and an empty first column under it, so
// that the columns after it stay in place and the row within its width.
std::string LabelColumn(const std::string& label, std::size_t width);
