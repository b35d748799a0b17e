// What bmcompare searches: bmbench's four scenarios on its own fixture, or the user's text with
// one scenario per pattern.
//
// Every workload is laid out the way bmbench's fixture is, so that every candidate's contract
// holds for every workload: one block holding the text, then the pattern's copy, then at least
// one spare byte (BMFen reads the byte after the pattern). The routines take the text's length
// from n and the pattern from the pattern's copy; BMFen takes the text's end from the pattern's
// address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/command_line.h"

struct Workload {
  std::string name;     // in benchmark names and column heads: "beginning", "p1", ...
  std::string pattern;  // the pattern's bytes, staged at `patternSlot` before every timing
  const std::uint8_t* text;
  std::uint32_t n;
  std::uint8_t* patternSlot;  // text + n, in the same block
  std::uint32_t m;
  std::int32_t expected;         // from a plain reference search, or the fixture's own answer
  std::int32_t fixtureScenario;  // 1 to 4: staged by bmbench's StagePattern; 0: the user's
  // What any correct search must look at: the text up to the end of the first occurrence, or
  // all of it when there is none. The bytes-per-second counter counts these.
  std::uint64_t bytesSearched;

  // A pattern longer than the text has the answer -1 whatever is searched: it is checked, but
  // its time is table building against nothing and is not a comparison.
  bool LongerThanText() const { return m > n; }
};

struct WorkloadSet {
  std::vector<std::uint8_t> block;  // the user's text with room for the longest pattern
  std::vector<Workload> workloads;
  std::string textSource;  // the file name, or empty for bmbench's fixture
};

// bmbench's four scenarios on FixtureBlock, in report order.
WorkloadSet FixtureWorkloads();

// The outcome of reading the command line: the workloads, or one line for standard error.
struct WorkloadsOrError {
  WorkloadSet set;
  std::string error;  // empty on success
};

// The workloads the command line asks for. Without --text and patterns, the fixture's scenarios;
// with them, the file read whole and one scenario per pattern, its expected result found by a
// plain reference search. Every file's size is checked against the routines' 32-bit limit
// before it is read: the patterns' alone, then the text's together with the longest pattern.
WorkloadsOrError WorkloadsFromCommandLine(const CommandLine& line);

// The answer every candidate is checked against: each window in turn, byte by byte; the offset
// of the first occurrence, or -1. Slow on purpose-made worst cases, but it runs once per
// pattern and is obviously right.
std::int32_t ReferenceSearch(const std::uint8_t* text, std::uint32_t n, const std::string& pattern);

// Reads the whole file into `bytes`, refusing it when it holds more than `limit` bytes. A
// regular file's size is checked before anything is read, so a huge file is refused at once
// instead of after reading two gigabytes; a file of unknown size (a pipe) is checked as it is
// read. `what` names the file in messages, `limitReason` says where the limit comes from.
// Returns an error line (without "bmcompare: "), or an empty string.
std::string ReadBytes(const std::string& path, const char* what, std::uint64_t limit,
                      const std::string& limitReason, std::vector<std::uint8_t>& bytes);

// Copies the workload's pattern into its slot, where every candidate reads it.
void Stage(const Workload& workload);
