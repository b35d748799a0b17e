#include "fuzz/search_input.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum PatternSource : std::uint32_t { kOwnBytes, kSlice, kSliceWithOneChange, kPeriodicSlice };

constexpr std::uint32_t kFlags = 0;
constexpr std::uint32_t kLengthLow = 1;
constexpr std::uint32_t kStartField = 2;
constexpr std::uint32_t kSliceField = 4;
constexpr std::uint32_t kChangePosition = 6;
constexpr std::uint32_t kChangeByte = 7;
constexpr std::uint32_t kSpare = 8;
constexpr std::uint32_t kLetters = 9;
constexpr std::uint32_t kLetterCount = 4;
static_assert(kLetters + kLetterCount == kHeaderSize);

constexpr std::uint32_t kRunsFlag = 0x10;
constexpr std::uint32_t kLengthHighShift = 5;
constexpr std::uint32_t kLongestRun = 16;
static_assert(kLongestPattern == (0x3u << 8 | 0xFFu));

}  // namespace

SearchInput DecodeSearchInput(std::span<const std::uint8_t> input) {
  auto header = [&](std::uint32_t index) -> std::uint32_t {
    return index < input.size() ? input[index] : 0;
  };
  auto header16 = [&](std::uint32_t index) { return header(index) | header(index + 1) << 8; };

  const std::uint32_t flags = header(kFlags);
  const std::uint32_t alphabet = (flags & 3) == 0 ? 0 : 1 + (flags & 3);  // 0: every byte
  const auto source = static_cast<PatternSource>(flags >> 2 & 3);
  std::uint32_t m = header(kLengthLow) | (flags >> kLengthHighShift & 3) << 8;
  auto letter = [&](std::uint8_t byte) {
    return alphabet == 0 ? byte : static_cast<std::uint8_t>(header(kLetters + byte % alphabet));
  };

  std::span<const std::uint8_t> payload =
      input.size() > kHeaderSize ? input.subspan(kHeaderSize) : std::span<const std::uint8_t>{};
  SearchInput result;
  result.spare = static_cast<std::uint8_t>(header(kSpare));

  if (source == kOwnBytes) {
    m = std::min<std::uint32_t>(m, static_cast<std::uint32_t>(payload.size()));
    for (std::uint8_t byte : payload.last(m)) result.pattern.push_back(letter(byte));
    payload = payload.first(payload.size() - m);
  }

  std::vector<std::uint8_t>& text = result.text;
  if (flags & kRunsFlag) {
    for (std::size_t pair = 0; pair < payload.size() && text.size() < kLongestText; pair += 2) {
      const std::uint32_t count = pair + 1 < payload.size() ? payload[pair + 1] % kLongestRun : 0;
      const std::size_t room = kLongestText - text.size();
      text.insert(text.end(), std::min<std::size_t>(count + 1, room), letter(payload[pair]));
    }
  } else {
    for (std::uint8_t byte : payload.first(std::min<std::size_t>(payload.size(), kLongestText))) {
      text.push_back(letter(byte));
    }
  }
  const auto n = static_cast<std::uint32_t>(text.size());

  if (source != kOwnBytes) {
    m = std::min(m, n);
    const std::uint32_t offset = header16(kSliceField) % (n - m + 1);
    result.pattern.assign(text.begin() + offset, text.begin() + offset + m);
    std::vector<std::uint8_t>& pattern = result.pattern;
    if (source == kSliceWithOneChange && m > 0) {
      std::uint8_t& changed = pattern[header(kChangePosition) % m];
      std::uint8_t replacement = letter(static_cast<std::uint8_t>(header(kChangeByte)));
      // Another letter when there is one, so the pattern keeps to the alphabet; else any byte.
      for (std::uint32_t next = 0; replacement == changed && next < alphabet; ++next) {
        replacement = static_cast<std::uint8_t>(header(kLetters + next));
      }
      if (replacement == changed) replacement = static_cast<std::uint8_t>(changed ^ 1);
      changed = replacement;
    }
    if (source == kPeriodicSlice) {
      const std::uint32_t period = header(kChangePosition) % 8 + 1;
      for (std::uint32_t index = period; index < m; ++index) {
        pattern[index] = pattern[index - period];
      }
    }
  }

  result.start = static_cast<std::int32_t>(header16(kStartField) % (n + 3)) - 1;
  return result;
}

std::vector<std::uint8_t> EncodeSearchInput(std::span<const std::uint8_t> text,
                                            std::span<const std::uint8_t> pattern,
                                            std::int32_t start) {
  const auto m = static_cast<std::uint32_t>(pattern.size());
  const auto startField = static_cast<std::uint32_t>(start + 1);
  if (text.size() > kLongestText || m > kLongestPattern || start < -1 ||
      startField > text.size() + 2) {
    std::abort();
  }
  std::vector<std::uint8_t> input(kHeaderSize, 0);
  input[kFlags] = static_cast<std::uint8_t>((m >> 8) << kLengthHighShift);  // kOwnBytes, raw
  input[kLengthLow] = static_cast<std::uint8_t>(m & 0xFF);
  input[kStartField] = static_cast<std::uint8_t>(startField & 0xFF);
  input[kStartField + 1] = static_cast<std::uint8_t>(startField >> 8);
  input.insert(input.end(), text.begin(), text.end());
  input.insert(input.end(), pattern.begin(), pattern.end());
  return input;
}
