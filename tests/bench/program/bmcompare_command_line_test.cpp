// bmcompare's own options as a table of spellings, accepted and refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bench/common/refusal.h"
#include "bench/program/options.h"
#include "bench/program/sweep_options.h"

namespace {

// Checks how command-line arguments become options, by running tables of argument lists through
// ReadOptions. Parse turns one list into a Parsed, which holds either a refusal's text or the
// options along with two renderings of them, the command line that would repeat them and a dump of
// their fields. The round-trip tests split such a command line with ShellSplit, read it again and
// compare the two readings. Options keeps pointers into the argument strings, so whatever reads
// `rest` has to run while those strings live.
struct Parsed {
  Options line;                   // its `rest` points into arguments gone when Parse returns
  std::string error;              // the refusal's one line; empty when accepted
  std::vector<std::string> rest;  // what is left for Google Benchmark, argv[0] left out
  std::string command;            // CommandLine of the options
  std::string shown;              // Shown: every field
};

// Declared ahead of its definition because Parse has to call it before the argument strings go
// away.
std::string Shown(const Options& options);

// Takes the arguments by value, so the program name can be put in front and mutable pointers
// handed out without touching the caller's table.
Parsed Parse(std::vector<std::string> arguments) {
  // The insertion comes before any pointer is taken: it moves the strings, and pointers gathered
  // earlier would no longer hold.
  arguments.insert(arguments.begin(), "bmcompare");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  Parsed parsed;
  try {
    parsed.line = ReadOptions(static_cast<int>(argv.size()), argv.data());
  } catch (const Refusal& refusal) {
    // On a refusal the assignment to `line` never happened, so the options keep their defaults.
    // Other exceptions pass through and fail the test.
    parsed.error = refusal.what();
  }
  // Copies the words into strings of their own, since the pointers in `rest` die with `arguments`.
  // Starting at 1 skips argv[0], and an empty `rest`, as after a refusal, runs no step.
  for (std::size_t at = 1; at < parsed.line.rest.size(); ++at) {
    parsed.rest.emplace_back(parsed.line.rest[at]);
  }
  // Both renderings are made here, while the pointers in `rest` still lead to live strings. After
  // a refusal they stay empty.
  if (parsed.error.empty()) {
    parsed.command = CommandLine(parsed.line);
    parsed.shown = Shown(parsed.line);
  }
  return parsed;
}

struct Accepted {
  std::vector<std::string> arguments;
  std::string text;                   // --text's file, empty for none
  std::vector<std::string> patterns;  // bytes, or "file:" and the file's name
  std::vector<std::string> rest;
  bool summaryOnly;
  bool help;
};

// Each row is parsed on its own, and the text, the patterns in their order, the leftover words and
// the two flags are all compared, so an argument that strays into the wrong field shows up.
TEST(CommandLineTest, AcceptedSpellings) {
  // The length is given because the constructor from a plain literal would stop at the NUL and
  // yield only "a".
  const std::string nul("a\0b", 3);
  const Accepted table[] = {
      {{}, "", {}, {}, false, false},
      {{"--text", "t.txt", "--pattern", "ab"}, "t.txt", {"ab"}, {}, false, false},
      {{"--text=t.txt", "--pattern=ab"}, "t.txt", {"ab"}, {}, false, false},
      // A value is whatever follows its option, a flag of Google Benchmark's included.
      {{"--text", "t", "--pattern", "--benchmark_repetitions=3"},
       "t",
       {"--benchmark_repetitions=3"},
       {},
       false,
       false},
      {{"--text", "t", "--pattern=--text"}, "t", {"--text"}, {}, false, false},
      {{"--text", "--pattern", "--pattern", "x"}, "--pattern", {"x"}, {}, false, false},
      // Escapes are read in --pattern, never in a pattern file's name.
      {{"--text", "t", "--pattern", "a\\x00b"}, "t", {nul}, {}, false, false},
      {{"--text", "t", "--pattern", "a\\0b", "--pattern-file", "p\\x41"},
       "t",
       {nul, "file:p\\x41"},
       {},
       false,
       false},
      {{"--text", "t", "--pattern-file=p", "--pattern", "x"},
       "t",
       {"file:p", "x"},
       {},
       false,
       false},
      // Everything else is Google Benchmark's, in order: an option is its whole name, never
      // the beginning of a longer word.
      {{"--benchmark_filter=BMB", "--textX", "--patterns", "x", "--summary-onlyX"},
       "",
       {},
       {"--benchmark_filter=BMB", "--textX", "--patterns", "x", "--summary-onlyX"},
       false,
       false},
      {{"--summary-only", "--benchmark_format=json"},
       "",
       {},
       {"--benchmark_format=json"},
       true,
       false},
      {{"-h"}, "", {}, {}, false, true},
      {{"--help"}, "", {}, {}, false, true},
  };
  for (const Accepted& row : table) {
    const Parsed parsed = Parse(row.arguments);
    std::string shown;
    for (const std::string& argument : row.arguments) shown += " '" + argument + "'";
    SCOPED_TRACE(shown);
    // A refusal ends the whole test here, so the rows after it go unchecked; the trace names the
    // row.
    ASSERT_EQ(parsed.error, "");
    // An empty `text` can stand for no --text at all, because an empty file name is refused and so
    // never reaches an accepted row.
    EXPECT_EQ(parsed.line.haveText, !row.text.empty());
    EXPECT_EQ(parsed.line.textPath, row.text);
    std::vector<std::string> patterns;
    for (const PatternSource& source : parsed.line.patterns) {
      patterns.push_back(source.fromFile ? "file:" + source.value : source.value);
    }
    EXPECT_EQ(patterns, row.patterns);
    EXPECT_EQ(parsed.rest, row.rest);
    EXPECT_EQ(parsed.line.summaryOnly, row.summaryOnly);
    EXPECT_EQ(parsed.line.help, row.help);
  }
}

// Every field of the options, to compare two readings.
std::string Shown(const Options& options) {
  // The flags lead as digits in a fixed order, so each keeps its place: --sweep with --quick alone
  // gives 1000100.
  std::string shown = std::to_string(options.sweep) + std::to_string(options.help) +
                      std::to_string(options.list) + std::to_string(options.summaryOnly) +
                      std::to_string(options.quick) + std::to_string(options.every) +
                      std::to_string(options.haveText);
  // The bar is written before an empty value too, so a value that moved from one field to its
  // neighbour changes the string.
  for (const std::string* value :
       {&options.textPath, &options.families, &options.lengths, &options.patternCount,
        &options.textSize, &options.textSizes, &options.seed, &options.rounds,
        &options.corporaFolder, &options.corpusManifest, &options.summaryFile, &options.counts,
        &options.proofSeconds, &options.callBound, &options.proveLibrary, &options.proofInputs,
        &options.proofReport}) {
    shown += "|" + *value;
  }
  for (const PatternSource& pattern : options.patterns) {
    shown += (pattern.fromFile ? "|file:" : "|") + pattern.value;
  }
  for (const std::string& file : options.candidateFiles) shown += "|candidate:" + file;
  // Reads through the pointers in `rest`, so the argument strings must still exist. argv[0] is
  // left out.
  for (std::size_t at = 1; at < options.rest.size(); ++at)
    shown += "|rest:" + std::string(options.rest[at]);
  return shown;
}

// The words of a line as a POSIX shell splits them, for lines of plain words, single quotes and
// backslashes.
std::vector<std::string> ShellSplit(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  bool escaped = false;
  for (const char byte : line) {
    if (escaped) {
      word += byte;
      escaped = false;
    } else if (quoted) {
      if (byte == '\'') {
        quoted = false;
      } else {
        word += byte;
      }
    } else if (byte == '\'' || byte == '\\') {
      quoted = byte == '\'';
      escaped = byte == '\\';
      // A quote starts a word even when nothing is inside it, so '' comes out as an empty word
      // instead of vanishing.
      inWord = true;
    } else if (byte == ' ') {
      // Only a started word is stored, so several spaces in a row make no empty words.
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += byte;
      inWord = true;
    }
  }
  // The last word has no space after it to store it.
  if (inWord) words.push_back(word);
  return words;
}

TEST(CommandLineTest, TheRecordedCommandReadsBackAsTheSameOptions) {
  // Together the rows give every option of both modes, in spellings that need quoting.
  const std::vector<std::vector<std::string>> table = {
      {"--text", "my text.txt", "--pattern", "it's \\x01", "--pattern-file", "p", "--pattern",
       "--quick", "--every", "--candidate", "a.so", "--candidate", "b c.so", "--summary-only",
       "--benchmark_filter=^BMB2/", "--benchmark_repetitions=3"},
      {"--sweep", "--quick", "--families=rand4,english", "--lengths", "2,4", "--patterns=3",
       "--text-size=4096", "--seed=7", "--rounds=5", "--text=t.txt", "--corpora", "dir",
       "--corpora-manifest=m.tsv", "--summary-out", "s.json", "--list", "--benchmark_out=o.json"},
      {"--sweep", "--text-sizes=1KiB,4096", "-h", "--counts"},
      {"--counts=callgrind", "--proof-seconds=2", "--call-bound", "0.5"},
      {"--prove-library", "my lib.so", "--proof-inputs=in", "--proof-report", "re port"},
      {"--help"},
  };
  // Collects what the rows spell, each argument cut at its first equals sign: --seed=7 counts as
  // --seed. Separate values land here too, so an option that appears only as another's value would
  // also count as given; --quick is a pattern in the first row but a real option in the second.
  std::set<std::string> given;
  for (const std::vector<std::string>& arguments : table) {
    const Parsed first = Parse(arguments);
    ASSERT_EQ(first.error, "");
    for (const std::string& argument : arguments)
      given.insert(argument.substr(0, argument.find('=')));
    const std::string& line = first.command;
    SCOPED_TRACE(line);
    std::vector<std::string> words = ShellSplit(line);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), "bmcompare");
    // Parse puts the program name in front itself; left here, it would be read as an argument.
    words.erase(words.begin());
    const Parsed again = Parse(words);
    ASSERT_EQ(again.error, "");
    // The fields are compared, not the two command lines: an option that CommandLine left out
    // would be missing from the second reading and show here.
    EXPECT_EQ(again.shown, first.shown);
  }
  // Keeps the table complete: a new option name fails the test until some row uses it. Google
  // Benchmark's own flags are exempt.
  for (const bool sweep : {false, true}) {
    for (const std::string& name : KnownOptionNames(sweep)) {
      if (name.starts_with("--benchmark_") || name == "--v") continue;
      EXPECT_TRUE(given.count(name)) << name << " is in no row: the table must give every option";
    }
  }
}

// The sweep's command as the record keeps it: every choice --quick and the defaults made,
// spelt out, so that the command read back, without --quick, runs the same sweep.
TEST(CommandLineTest, TheRecordedSweepCommandRepeatsTheSweepWithoutItsDefaults) {
  const std::vector<std::vector<std::string>> table = {
      {"--sweep"},
      {"--sweep", "--quick"},
      {"--sweep", "--quick", "--text-sizes=1KiB,4096", "--seed=9"},
      {"--sweep", "--families=repetitive,rand4", "--lengths=8,2", "--benchmark_repetitions=3"},
  };
  // The row is copied because argv needs mutable strings. The copy also outlives `given`, whose
  // `rest` points into it.
  for (std::vector<std::string> arguments : table) {
    arguments.insert(arguments.begin(), "bmcompare");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    const Options given = ReadOptions(static_cast<int>(argv.size()), argv.data());
    const SweepOptions chosen = SweepOptionsFrom(given);
    // Resolved puts the sweep's choices back into the options before they are written out, so the
    // line carries values that the row never spelt.
    const std::string line = CommandLine(Resolved(given, chosen));
    SCOPED_TRACE(line);
    // The program name stays in front this time and serves as argv[0], since these words go to
    // ReadOptions directly.
    std::vector<std::string> words = ShellSplit(line);
    // With --quick still in the line, the second reading could agree merely by making the same
    // choices again.
    EXPECT_EQ(std::count(words.begin(), words.end(), "--quick"), 0);
    std::vector<char*> again;
    for (std::string& word : words) again.push_back(word.data());
    const SweepOptions repeated =
        SweepOptionsFrom(ReadOptions(static_cast<int>(again.size()), again.data()));
    // Families are compared by name, and in order.
    std::vector<std::string> families;
    std::vector<std::string> repeatedFamilies;
    for (const Family& family : chosen.families) families.push_back(family.name);
    for (const Family& family : repeated.families) repeatedFamilies.push_back(family.name);
    EXPECT_EQ(repeatedFamilies, families);
    EXPECT_EQ(repeated.lengths, chosen.lengths);
    EXPECT_EQ(repeated.patterns, chosen.patterns);
    EXPECT_EQ(repeated.textSizes, chosen.textSizes);
    // The single size is compared only when no list of sizes was chosen, so the --text-sizes row
    // is judged by its list alone.
    if (chosen.textSizes.empty()) {
      EXPECT_EQ(repeated.textSize, chosen.textSize);
    }
    EXPECT_EQ(repeated.seed, chosen.seed);
    EXPECT_EQ(repeated.rounds, chosen.rounds);
  }
}

// The whole message has to match, so rewording a refusal means changing its row. An accepted row
// fails as well, since its error is empty. Patterns are numbered from 1 in the messages: with x
// first and a bad escape second, the refusal says pattern 2.
TEST(CommandLineTest, RefusedSpellings) {
  struct Refused {
    std::vector<std::string> arguments;
    const char* error;  // the one line, in full
  };
  const Refused table[] = {
      {{"--text="}, "--text needs a file name"},
      {{"--text=", "--pattern", "x"}, "--text needs a file name"},
      {{"--pattern", "x", "--text"}, "--text needs a file name"},
      {{"--text", "t", "--text", "t"}, "--text given twice; bmcompare searches one text at a time"},
      {{"--text", "t", "--pattern"}, "--pattern needs a text to search for"},
      {{"--text", "t", "--pattern="}, "empty pattern: every --pattern needs at least one byte"},
      {{"--text", "t", "--pattern-file"}, "--pattern-file needs a file name"},
      {{"--text", "t", "--pattern-file="}, "--pattern-file needs a file name"},
      {{"--summary-only=true"}, "--summary-only takes no value"},
      // An empty value is no value: the refusal names what the option needs.
      {{"--sweep", "--families="}, "--families needs a value"},
      {{"--sweep", "--lengths="}, "--lengths needs a value"},
      {{"--sweep", "--patterns="}, "--patterns needs a value"},
      {{"--sweep", "--text-size="}, "--text-size needs a value"},
      {{"--sweep", "--text-sizes="}, "--text-sizes needs a value"},
      {{"--sweep", "--seed="}, "--seed needs a value"},
      {{"--sweep", "--rounds="}, "--rounds needs a value"},
      {{"--sweep", "--corpora="}, "--corpora needs a value"},
      {{"--sweep", "--corpora-manifest="}, "--corpora-manifest needs a value"},
      {{"--sweep", "--summary-out="}, "--summary-out needs a file name"},
      {{"--candidate="}, "--candidate needs a library's file name"},
      {{"--proof-seconds="}, "--proof-seconds needs a number of seconds"},
      {{"--call-bound="}, "--call-bound needs a number of seconds"},
      {{"--prove-library="}, "--prove-library needs a library's file name"},
      {{"--proof-inputs="}, "--proof-inputs needs a file name"},
      {{"--proof-report="}, "--proof-report needs a file name"},
      {{"--text", "t", "--pattern", "x", "--pattern", "a\\q"},
       "pattern 2: unknown escape \\q (see --help for the escapes)"},
      {{"--text", "t", "--pattern", "a\\"},
       "pattern 1: a backslash ends the pattern; write \\\\ for a backslash"},
  };
  for (const Refused& row : table) {
    std::string shown;
    for (const std::string& argument : row.arguments) shown += " '" + argument + "'";
    SCOPED_TRACE(shown);
    EXPECT_EQ(Parse(row.arguments).error, row.error);
  }
}

}  // namespace
