// Standard error as a terminal, for bmcompare's progress line: whether it is one, and how wide.
// A line rewritten in place with carriage returns is for a person at a terminal; in a file or a
// pipe it piles up as one long line, so a program asks before it writes one.
#pragma once

#include <cstdint>

// Whether standard error is a terminal (POSIX: isatty; Windows: a console handle).
bool StandardErrorIsTerminal();

// The columns of the terminal standard error writes to; 0 when it is not a terminal or its width
// cannot be read.
std::uint32_t StandardErrorColumns();
