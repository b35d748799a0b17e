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

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/cells/scenarios.h"
#include "bench/proof/proof.h"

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
  // The sweep's values as given (empty: not given), read by the sweep (sweep_options.cpp).
  std::string families;
  std::string lengths;
  std::string patternCount;
  std::string textSize;
  std::string textSizes;
  std::string seed;
  std::string rounds;
  std::string corporaFolder;   // --corpora: the fetched corpora's folder instead of the cache
  std::string corpusManifest;  // --corpora-manifest: their sizes and hashes instead of the built-in
  // The proof of the loaded searchers (bench/proof/proof.h), as given (empty: the default).
  std::string proofSeconds;
  std::string callBound;
  // The proof's child: the library it proves, the parent's inputs and its report's file.
  std::string proveLibrary;
  std::string proofInputs;
  std::string proofReport;
  std::string summaryFile;  // --summary-out: the summary file's name (report/summary_file.h)
  std::string counts;       // --counts: one of kCountBackends; empty: the ticks, timed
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

// A decimal number without sign that fits `most`.
bool ReadNumber(std::string_view text, std::uint64_t most, std::uint64_t& value);

// The value the user gave a flag of Google Benchmark's (its last `NAME=VALUE`), or empty.
std::string GivenBenchmarkFlag(const Options& given, std::string_view name);

// The repetitions the user gave Google Benchmark (its last --benchmark_repetitions=N), or
// empty.
std::string GivenRepetitions(const Options& given);

// The most repetitions of a benchmark, or rounds of a sweep's cell, bmcompare takes: beyond it
// the repetitions of one benchmark stop being close together in time.
inline constexpr std::uint64_t kMostRepetitions = 1000;

// The repetitions given, read as a count from 1 to kMostRepetitions; `fallback` when none was
// given. Refuses (Refusal) any other value, which Google Benchmark would take (0 runs nothing,
// a negative count ends the run in a failed allocation).
std::uint32_t RepetitionsOf(const Options& given, std::uint32_t fallback);

// The proof's settings: --proof-seconds and --call-bound, each with its default. Refuses
// (Refusal) a value that is not a number of seconds, a negative one, a call bound of 0, and
// anything beyond an hour.
ProofSettings ProofSettingsOf(const Options& given);
