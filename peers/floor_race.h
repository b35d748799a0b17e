// bmfloor's race (floor_benchmark.cpp): searches that answer -1 on a text, timed side by side in
// rounds. Apart from the program so that a test runs it on a small text with few rounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/routines.h"

struct FloorCandidate {
  std::string name;
  SearchCall call;
  std::vector<std::uint8_t> pattern;
};

struct RaceLength {
  std::uint32_t rounds;
  // Bytes read per round and candidate (at least three calls): enough calls that the fixed
  // parts of a call vanish.
  std::uint64_t bytesPerRound;
};

// How many calls each candidate makes in a round on a text of n bytes.
std::uint64_t CallsPerRound(const RaceLength& length, std::uint32_t n);

// Checks that every candidate answers -1 on the text (each searches it all, as an absent pattern
// makes it), then times each, in turn, for CallsPerRound calls in every round, so that a change
// of load hits all of them alike, and appends one line per candidate to `out`: its median round
// in bytes per time-stamp tick (higher is faster), the slowest and fastest round beside it.
// A candidate that answers anything else is named in `out` and nothing on this text is timed.
// Returns whether the candidates were timed.
bool RaceOnText(std::string& out, const char* textName, const std::vector<std::uint8_t>& text,
                const std::vector<FloorCandidate>& candidates, const RaceLength& length);
