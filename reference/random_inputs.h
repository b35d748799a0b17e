// Random inputs for differential search against the reference: the tests' and bmcompare's
// proof of a loaded searcher draw them alike.
#pragma once

#include <cstdint>
#include <vector>

// Random inputs for differential tests. Small alphabets make near misses and overlapping
// occurrences common; patterns are often cut from the text, sometimes with one byte changed.
struct RandomInput {
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> pattern;
  std::int32_t start;  // 0 .. n+1
};

struct RandomInputShape {
  std::uint32_t longestText;  // texts of 0 .. longestText-1 bytes
  std::uint32_t shortestPattern;
  std::uint32_t patternSpread;  // patterns of shortestPattern .. shortestPattern+spread-1 bytes
  std::uint32_t alphabets;      // alphabets of 2 .. 1+alphabets letters, in turn by round
};

class RandomInputs {
 public:
  explicit RandomInputs(std::uint32_t seed);
  RandomInput Next(const RandomInputShape& shape);

 private:
  std::uint32_t Below(std::uint32_t bound);
  std::uint32_t state_;
  std::uint32_t round_ = 0;
};
