// The command line of bmcompare's sweep: which families, pattern lengths, patterns per length,
// text size and seed, each with its default, and --quick for a small subset.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/families.h"

struct SweepOptions {
  std::vector<Family> families;
  std::vector<std::uint32_t> lengths;
  std::uint32_t patterns = 0;  // K, per length and set
  std::uint64_t textSize = 0;  // of the generated families
  // --text-sizes: every family at each of these sizes, in increasing order; empty: one size,
  // `textSize` for the generated families and a given text as it is.
  std::vector<std::uint64_t> textSizes;
  std::uint64_t seed = 0;
  bool quick = false;
  bool list = false;           // --list: the candidates and families, nothing run
  bool summaryOnly = false;    // no Google Benchmark table: the progress line, then the summary
  std::string textPath;        // --text: english is this file's text instead of bmbench's corpus
  std::string corporaFolder;   // --corpora: the fetched corpora's folder instead of the cache
  std::string corpusManifest;  // --corpora-manifest: their sizes and hashes instead of the built-in
  std::vector<std::string> candidateFiles;  // --candidate, in the order given
};

struct SweepOptionsOrError {
  SweepOptions options;
  std::string error;  // one line for standard error, "bmcompare: ..."; empty on success
};

// The sweep's own options in argv[1 .. argc-1], which is what Google Benchmark left of the
// command line, --sweep taken out. Refuses an unknown option or family, a value that is not a
// number, a length or K of 0 and a text size of 0 or beyond the routines' 32-bit lengths.
SweepOptionsOrError ParseSweepOptions(int argc, char** argv);

// The error line for a length longer than a chosen family's text (a given text's size is in
// `givenSizes` by family name), or an empty string.
std::string LengthsFitTexts(const SweepOptions& options,
                            const std::map<std::string, std::uint64_t>& givenSizes);

// "16KiB", "4MiB", or the bytes where the size is no whole number of KiB: the size's part of a
// cell's family name on the text-size axis ("dna@4MiB").
std::string TextSizeName(std::uint64_t bytes);

// The usage lines for --help.
std::string SweepUsage();
