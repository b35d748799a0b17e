// The one option reader of both modes: bmcompare's own options, from one table, taken from the
// command line before Google Benchmark sees it.
//
// Google Benchmark's Initialize takes every argument that parses as one of its flags, wherever
// it stands, so the value of `--pattern --benchmark_repetitions=3` would be taken from under
// the option. bmcompare therefore takes its options and their values first and hands only the
// rest to Initialize; a value is whatever follows the option, even when it begins with "--".
// An option of the other mode is left to Initialize, which leaves it in turn, and is refused as
// unknown (LeftOver).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bench/cells/scenarios.h"

inline constexpr std::string_view kSweepFlag = "--sweep";
// The counted measure, in both modes: `--counts` alone (or `=auto`) takes the processor's
// counters where the kernel has them, else callgrind when already under it; `--counts=perf` the
// processor's alone; `--counts=callgrind` starts the program again under callgrind (or counts,
// when already under it).
inline constexpr std::string_view kCountsFlag = "--counts";
inline constexpr const char* kCountBackends[] = {"auto", "perf", "callgrind"};

struct Options {
  bool sweep = false;  // --sweep anywhere: the sweep's cells and renderer
  bool help = false;   // -h or --help
  bool list = false;
  bool summaryOnly = false;
  bool quick = false;
  bool every = false;  // --every: the scenario mode finds every occurrence of each pattern
  bool haveText = false;
  std::string textPath;
  std::vector<PatternSource> patterns;      // in the order given
  std::vector<std::string> candidateFiles;  // --candidate, in the order given
  // The sweep's values as given (empty: not given), read by the sweep (sweep_mode.cpp).
  std::string families;
  std::string lengths;
  std::string patternCount;
  std::string textSize;
  std::string textSizes;
  std::string seed;
  std::string rounds;
  std::string corporaFolder;   // --corpora: the fetched corpora's folder instead of the cache
  std::string corpusManifest;  // --corpora-manifest: their sizes and hashes instead of the built-in
  std::string summaryFile;     // --summary-out: the summary file's name (report/summary_file.h)
  std::string counts;          // --counts: one of kCountBackends; empty: the ticks, timed
  // argv[0] and every argument that is not bmcompare's, for Google Benchmark's Initialize.
  std::vector<char*> rest;
};

// How `TakeOption` found the argument at `at`.
enum class OptionMatch { kNo, kYes, kMissingValue };

// `--name VALUE` (VALUE the next argument, whatever it holds) or `--name=VALUE` (VALUE possibly
// empty) at argv[at]; on kYes, `at` is moved past what was taken. `--nameX` is no match: an
// option is its whole name, never a prefix of a longer word.
OptionMatch TakeOption(std::string_view name, int argc, char* const* argv, int& at,
                       std::string& value);

// Splits the command line into bmcompare's options and the rest. Refuses (Refusal) up front an
// option without its value, an empty file name or pattern, a flag given a value, an option
// given twice that takes one value and a pattern whose escapes do not read.
Options ReadOptions(int argc, char** argv);

// The command that reads back as these options, for the run's record: the program, --sweep
// when sweeping, then every flag set and every option with its value in the option table's
// order, then the arguments left for Google Benchmark, each word quoted for a POSIX shell.
std::string CommandLine(const Options& options);

// The refusal of what Google Benchmark left of the command line: an unknown option, or a flag
// of its own whose value it could not read.
// Every option of the mode: bmcompare's own and Google Benchmark's, by name.
std::vector<std::string> KnownOptionNames(bool sweep);

[[noreturn]] void RefuseLeftOver(const Options& options, const char* leftOver);
