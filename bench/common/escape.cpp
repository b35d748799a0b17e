#include "bench/common/escape.h"

#include <cstdint>
#include <cstdio>

#include "bench/common/refusal.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::uint32_t HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  return static_cast<std::uint32_t>(c - 'A' + 10);
}

void AppendHex(std::string& out, std::uint8_t byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 15];
}

}  // namespace

std::string CEscaped(std::string_view bytes) {
  std::string out;
  bool afterHex = false;  // the last thing written was \xHH
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool hexNow = byte < 0x20 || byte >= 0x7f || (afterHex && IsHexDigit(c));
    afterHex = false;
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (hexNow) {
      AppendHex(out, byte);
      afterHex = true;
    } else {
      out += c;
    }
  }
  return out;
}

std::string CLiteral(std::string_view bytes) {
  std::string literal(1, '"');
  literal += CEscaped(bytes);
  literal += '"';
  return literal;
}

std::string CUnescaped(std::string_view text, const std::string& what) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\\') {
      bytes += text[at];
      continue;
    }
    if (at + 1 == text.size()) {
      throw Refusal(what + ": a backslash ends the pattern; write \\\\ for a backslash");
    }
    const char kind = text[++at];
    switch (kind) {
      case '\\':
        bytes += '\\';
        continue;
      case '"':
        bytes += '"';
        continue;
      case '\'':
        bytes += '\'';
        continue;
      case '?':
        bytes += '?';
        continue;
      case 'a':
        bytes += '\a';
        continue;
      case 'b':
        bytes += '\b';
        continue;
      case 'f':
        bytes += '\f';
        continue;
      case 'n':
        bytes += '\n';
        continue;
      case 'r':
        bytes += '\r';
        continue;
      case 't':
        bytes += '\t';
        continue;
      case 'v':
        bytes += '\v';
        continue;
      default:
        break;
    }
    if (kind == 'x') {
      if (at + 2 >= text.size() || !IsHexDigit(text[at + 1]) || !IsHexDigit(text[at + 2])) {
        throw Refusal(what + ": \\x needs exactly two hex digits, as in \\x00");
      }
      bytes += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
      at += 2;
      continue;
    }
    if (kind >= '0' && kind <= '7') {
      std::uint32_t value = 0;
      std::size_t digits = 0;
      while (digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7') {
        value = value * 8 + static_cast<std::uint32_t>(text[at] - '0');
        ++at;
        ++digits;
      }
      --at;  // the loop's ++at moves past the last digit
      if (value > 255) {
        throw Refusal(what + ": an octal escape above \\377 is not a byte");
      }
      bytes += static_cast<char>(value);
      continue;
    }
    throw Refusal(what + ": unknown escape \\" + kind + " (see --help for the escapes)");
  }
  return bytes;
}

std::string JsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char byte : text) {
    if (byte == '"' || byte == '\\') {
      quoted += '\\';
      quoted += byte;
    } else if (static_cast<unsigned char>(byte) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
      quoted += escape;
    } else {
      quoted += byte;
    }
  }
  return quoted + '"';
}
