// What the proof's child tells its parent: one fixed record, then the input's text and pattern.
// Written by the child from a fault handler too, so it is plain bytes, without allocation; read
// by the same program, so the record is written as it lies in memory.
#pragma once

#include <cstdint>

enum class ProofVerdict : std::uint32_t {
  kPassed,
  kWrongAnswer,
  kNullState,  // bmcompare_prepare returned null
  kCrash,      // a fault the trap caught: `what`, and `access` where it touched
  kNoAnswer,   // the watchdog: no answer within the call bound
  kNoSmaller,  // a crash's shrinking: no input smaller than the one given crashes
};

struct ProofRecord {
  char magic[8];
  ProofVerdict verdict;
  std::int32_t answer;    // kWrongAnswer: what the searcher answered
  std::int32_t expected;  // the reference's answer
  std::uint32_t n;        // the input's text, then its pattern, follow the record
  std::uint32_t m;
  std::uint32_t shrunkFrom;  // text and pattern bytes of the input first found, once shrunk
  std::uint64_t inputs;      // the inputs proved, every placement and form counted
  double seconds;            // the proof's time so far
  char what[64];             // kCrash: "signal 11 (SIGSEGV)"
  char access[96];           // kCrash: "a read or write 1 byte past the text's end", or empty
  char form[24];             // "bmcompare_search" or "the prepared form"
  char source[96];  // "the case table", "a random input", "cell english/m256/found pattern 3"
  char placed[48];  // "against the page below", "against the page above"
  std::uint32_t prepared;      // the form called: 0 bmcompare_search, 1 the prepared form
  std::uint32_t againstUpper;  // the side: 0 the page below, 1 the page above
};

inline constexpr char kProofMagic[8] = "bmproof";
