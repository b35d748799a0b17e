// FormatDecimal: digits least significant first, then reversed in place.
#include "console/console.h"

void FormatDecimal(std::int32_t value, char* buffer) {
  char* digits = buffer;
  if (value < 0) *digits++ = '-';
  // Negating in unsigned arithmetic gives INT32_MIN its magnitude 2147483648 with no overflow.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char* end = digits;
  do {
    *end++ = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  *end = '\0';
  for (char* last = end - 1; digits < last; ++digits, --last) {
    const char swapped = *digits;
    *digits = *last;
    *last = swapped;
  }
}
