// bmcompare's words for a reader: the nearest known option and the help text's width.
#include <gtest/gtest.h>

#include <string>

#include "bench/program/modes.h"
#include "bench/program/option_hints.h"
#include "bench/program/options.h"
#include "tests/bench/promised_widths.h"

namespace {

TEST(OptionHints, EditDistanceCountsInsertionsRemovalsAndReplacements) {
  const std::tuple<const char*, const char*, std::size_t> cases[] = {
      {"kitten", "sitting", 3},  {"", "abc", 3},           {"abc", "", 3},
      {"--sweep", "--sweep", 0}, {"--quik", "--quick", 1}, {"--swepe", "--sweep", 2}};
  for (const auto& [from, to, edits] : cases) {
    EXPECT_EQ(EditDistance(from, to), edits) << from << " " << to;
    EXPECT_EQ(EditDistance(to, from), edits) << to << " " << from;
  }
}

TEST(OptionHints, NearestNameIsAClosePeerOrNone) {
  const std::vector<std::string> known = {"--sweep", "--quick", "--text", "--list", "--lengths"};
  EXPECT_EQ(NearestName("--quik", known), "--quick");
  EXPECT_EQ(NearestName("--sweeep", known), "--sweep");
  EXPECT_EQ(NearestName("--lenghts", known), "--lengths");
  EXPECT_EQ(NearestName("--tex", known), "--text");
  EXPECT_EQ(NearestName("--frobnicate", known), "");
  EXPECT_EQ(NearestName("-x", known), "");
  // A tie goes to the earlier name.
  EXPECT_EQ(NearestName("--lis", {"--list", "--lisp"}), "--list");
}

TEST(OptionHints, LinesWiderThanFindsEveryWideLine) {
  const std::string fits(80, 'a');
  const std::string wide(81, 'b');
  EXPECT_TRUE(LinesWiderThan(fits + "\n" + fits + "\n", 80).empty());
  EXPECT_EQ(LinesWiderThan(fits + "\n" + wide + "\n\n" + wide, 80),
            (std::vector<std::size_t>{2, 4}));
  EXPECT_TRUE(LinesWiderThan("", 80).empty());
}

}  // namespace

namespace {

// Every option of bmcompare's own, in either mode, is in the one help text, and no line of it
// is wider than the help's columns.
TEST(HelpText, NamesEveryOptionInEightyColumns) {
  const std::string help = HelpText();
  EXPECT_EQ(LinesWiderThan(help, kPromisedHelpWidth), std::vector<std::size_t>{}) << help;
  for (const bool sweep : {false, true}) {
    for (const std::string& name : KnownOptionNames(sweep)) {
      if (name.rfind("--benchmark_", 0) == 0 || name == "--v") continue;  // Google Benchmark's
      EXPECT_NE(help.find(name), std::string::npos) << name;
    }
  }
}

// The help names the size of bmbench's text as a reader writes it, its thousands grouped.
TEST(HelpText, GroupsTheThousandsOfTheTextsSize) {
  EXPECT_NE(HelpText().find(" scenarios on its own 30,094-byte text.\n"), std::string::npos)
      << HelpText();
}

}  // namespace
