// Patterns as a user types them and as bmcompare shows them: C string-literal escapes both ways,
// so every byte value can be given on a command line and every shown pattern is one printable
// line that can be pasted back.
#pragma once

#include <string>
#include <string_view>

// The bytes as the body of a C string literal, without the quotes: printable ASCII as itself,
// backslash and double quote escaped, \n \r \t by name and every other byte as \xHH. A byte
// written as \xHH is never followed by a plain hex digit: that digit is written as \xHH too,
// so the result reads back the same with C's longest-match rule.
std::string CEscaped(std::string_view bytes);

// CEscaped in double quotes.
std::string CLiteral(std::string_view bytes);

// The bytes that `text` stands for, read with C escapes: \\ \" \' \? \a \b \f \n \r \t \v, \xHH
// with exactly two hex digits, and one to three octal digits (\0 is the NUL byte). Every other
// byte stands for itself. Refuses (Refusal) an unknown escape or a backslash at the end, the
// line starting with `what` ("pattern 2") and naming the escape.
std::string CUnescaped(std::string_view text, const std::string& what);

// The bytes as a JSON string, in quotes: a quote, a backslash and a control byte escaped, every
// other byte as it is.
std::string JsonString(std::string_view text);
