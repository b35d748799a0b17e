// The sixteen runs of the report, in run order, with their labels and line ends.
#pragma once

#include <cstdint>

enum class Routine : std::uint8_t { BMBinS, BMB2, BMDor, BMFen };

struct Run {
  // Name left-justified in 7, "(BM ", a contributor's tag left-justified in 6, "-> ", the
  // scenario's wording and "): ". Sized so every label keeps three readable bytes after its
  // NUL for TextLength.
  char label[52];
  const char* lineEnd;
  Routine routine;
  std::int32_t scenario;  // 1 to 4
};

extern const Run RunTable[];
extern const std::int32_t kRunCount;
