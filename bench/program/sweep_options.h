// The sweep's options: its defaults, the values read from the command line with those defaults,
// and the same written back as the options that repeat the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/cells/families.h"
#include "bench/program/options.h"

// The default sweep: every family, the lengths the field uses, and K, text size and seed that
// fit its budget of three minutes on one core (docs/sweep.md).
inline constexpr char kDefaultLengths[] = "2,4,8,16,32,64,128,256,512,1024";
// Six patterns per length and set: with the every-occurrence set beside found and absent, the
// most that the budget holds.
inline constexpr std::uint32_t kDefaultPatterns = 6;
inline constexpr std::uint64_t kDefaultTextSize = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kDefaultSeed = 20261222;
// Paired rounds per cell (measure/paired_cell.h): with 9, the 2nd and the 8th round's ratio
// bound the median ratio with a confidence of 96 %, and a tenth more may be measured again.
inline constexpr std::uint32_t kDefaultRounds = 9;
// --quick: a few families and lengths, few patterns and smaller texts, in well under 30 s.
inline constexpr char kQuickLengths[] = "2,4,16,256";
inline constexpr std::uint32_t kQuickPatterns = 4;
inline constexpr std::uint32_t kQuickRounds = 5;
inline constexpr std::uint64_t kQuickTextSize = std::uint64_t{1} << 16;

struct SweepOptions {
  std::vector<Family> families;
  std::vector<std::uint32_t> lengths;
  std::uint32_t patterns = 0;  // K, per length and set
  std::uint64_t textSize = 0;  // of the generated families
  // --text-sizes: every family at each of these sizes, in increasing order; empty: one size,
  // `textSize` for the generated families and a given text as it is.
  std::vector<std::uint64_t> textSizes;
  std::uint64_t seed = 0;
  std::uint32_t rounds = 0;
  std::string textPath;  // --text: english is this file's text instead of bmbench's corpus
  std::string corporaFolder;
  std::string corpusManifest;
  // Where the summary file goes (report/summary_file.h); empty: nowhere.
  std::string summaryFile;
};

// The sweep's values of the command line, each with its default. Refuses (Refusal) an unknown
// family, a value that is not a number, a length or K of 0 and a text size of 0 or beyond the
// routines' 32-bit lengths.
SweepOptions SweepOptionsFrom(const Options& given);

// The rounds per cell: --rounds, else Google Benchmark's repetitions when given (they are the
// same thing here), else the default. Refuses both given and a count outside
// 1 .. kMostRepetitions.
std::uint32_t RoundsOf(const Options& given);

// The options as the sweep runs them, every default written out, so that the command in the
// record repeats the run whatever the defaults of another version: --quick is spelt out, and
// the rounds are --rounds alone.
Options Resolved(const Options& given, const SweepOptions& options);

// "16KiB", "4MiB", or the bytes where the size is no whole number of KiB: the size's part of a
// cell's family name on the text-size axis ("dna@4MiB").
std::string TextSizeName(std::uint64_t bytes);
