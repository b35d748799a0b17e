// bmfloor's race on a small text with few rounds: each floor timed for the same calls in every
// round, and nothing timed on a text where a floor planted here answers other than -1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "peers/floor_race.h"

namespace {

// Calls of each counting floor; a race that would call one more often than any case here asks
// for ends the test at once rather than running on.
constexpr std::uint32_t kMostCalls = 1000;
std::uint32_t callsOfFirst = 0;
std::uint32_t callsOfSecond = 0;

template <std::uint32_t* Calls>
std::int32_t CountingFloor(std::int32_t, const std::uint8_t*, std::uint32_t, const std::uint8_t*,
                           std::uint32_t) {
  if (++*Calls > kMostCalls) {
    std::fprintf(stderr, "the race called a floor more than %u times\n", kMostCalls);
    std::abort();
  }
  return -1;
}

// Finds the pattern at the text's first byte, as no floor may.
std::int32_t WrongFloor(std::int32_t, const std::uint8_t*, std::uint32_t, const std::uint8_t*,
                        std::uint32_t) {
  return 0;
}

std::string Raced(const std::vector<FloorCandidate>& candidates, const RaceLength& length,
                  bool& timed) {
  callsOfFirst = callsOfSecond = 0;
  const std::vector<std::uint8_t> text(1000, 'a');
  std::string written;
  timed = RaceOnText(written, "letters", text, candidates, length);
  return written;
}

TEST(FloorRace, CallsEveryFloorAlikeInEveryRoundAfterItsCheck) {
  struct Case {
    RaceLength length;
    std::uint32_t callsPerRound;
  };
  const Case cases[] = {{{3, 4000}, 4}, {{2, 100}, 3}, {{1, 999}, 3}};
  for (const Case& c : cases) {
    bool timed = false;
    const std::string written = Raced({{"first", CountingFloor<&callsOfFirst>, {'#'}},
                                       {"second", CountingFloor<&callsOfSecond>, {'#'}}},
                                      c.length, timed);
    EXPECT_TRUE(timed);
    EXPECT_EQ(CallsPerRound(c.length, 1000), c.callsPerRound);
    const std::uint32_t calls = 1 + c.length.rounds * c.callsPerRound;
    EXPECT_EQ(callsOfFirst, calls) << c.length.rounds << " rounds";
    EXPECT_EQ(callsOfSecond, calls) << c.length.rounds << " rounds";
    // One line each: the text, its size, the candidate, then its rates.
    EXPECT_EQ(written.find("letters       1000  first "), 0u) << written;
    EXPECT_NE(written.find("\nletters       1000  second "), std::string::npos) << written;
  }
}

TEST(FloorRace, TimesNothingOnATextWhereAFloorAnswersOtherThanMinusOne) {
  bool timed = true;
  const std::string written =
      Raced({{"first", CountingFloor<&callsOfFirst>, {'#'}}, {"wrong", WrongFloor, {'#'}}},
            {3, 4000}, timed);
  EXPECT_FALSE(timed);
  EXPECT_EQ(written, "wrong answers 0, not -1, on letters: not timed\n");
  EXPECT_EQ(callsOfFirst, 1u) << "checked, never timed";
}

}  // namespace
