// Windows backend of wall_clock.h, on kernel32's performance counter.
#include "platform/windows_api.h"

#include "platform/wall_clock.h"

std::uint64_t MonotonicNanoseconds() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER count;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&count);
  const auto ticks = static_cast<std::uint64_t>(count.QuadPart);
  const auto perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
  // Whole seconds and the remainder apart, so that the product cannot overflow 64 bits for any
  // uptime the counter can reach.
  return ticks / perSecond * 1000000000u + ticks % perSecond * 1000000000u / perSecond;
}
