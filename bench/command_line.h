// bmcompare's own options, taken from the command line before Google Benchmark sees it.
//
// Google Benchmark's Initialize takes every argument that parses as one of its flags, wherever
// it stands, so the value of `--pattern --benchmark_repetitions=3` would be taken from under
// the option. bmcompare therefore takes its options and their values first and hands only the
// rest to Initialize; a value is whatever follows the option, even when it begins with "--".
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One pattern as the user gave it: its bytes (C escapes already read), or the file to read.
struct PatternSource {
  bool fromFile = false;
  std::string value;  // the bytes, or the file's name
};

struct CommandLine {
  bool help = false;  // -h or --help
  bool summaryOnly = false;
  bool list = false;  // --list: the candidates and families, nothing run
  bool haveText = false;
  std::string textPath;
  std::vector<PatternSource> patterns;  // in the order given
  std::vector<std::string> candidateFiles;  // --candidate, in the order given
  // argv[0] and every argument that is not bmcompare's, for Google Benchmark's Initialize.
  std::vector<char*> rest;
  std::string error;  // one line for standard error, without the "bmcompare: " prefix; empty: valid
};

// How `TakeOption` found the argument at `at`.
enum class OptionMatch { kNo, kYes, kMissingValue };

// `--name VALUE` (VALUE the next argument, whatever it holds) or `--name=VALUE` (VALUE possibly
// empty) at argv[at]; on kYes, `at` is moved past what was taken. `--nameX` is no match: an
// option is its whole name, never a prefix of a longer word.
OptionMatch TakeOption(std::string_view name, int argc, char* const* argv, int& at,
                       std::string& value);

// Splits the command line into bmcompare's options and the rest. Refuses up front an option
// without its value, an empty file name or pattern, a flag given a value, --text twice and a
// pattern whose escapes do not read.
CommandLine ParseCommandLine(int argc, char** argv);

// The lines --help prints about bmcompare's own options.
const char* CommandLineUsage();
