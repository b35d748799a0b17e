// libFuzzer target: every searcher of FuzzedRoutines() (the routines and the peers, or in each of
// the oracle's own checks one wrong routine) against the naive search, each under its own
// contract, on inputs decoded by DecodeSearchInput.
//
// Text and pattern are copied into heap buffers of exactly their size (for a routine that takes
// one block, text, pattern and spare byte into one buffer of n+m+1 bytes), so AddressSanitizer
// reports any read outside what the searcher may read. The contract comes from the searcher's
// row alone: a pattern shorter than shortestPattern must give shortPatternAnswer; a floor (a skip
// chain) answers -1 to everything; a searcher without a start searches from offset 0; one with a
// start finds nothing from a start outside 0 .. n-m. Every searcher only reads its input, so the
// buffers must hold what they held. A searcher this processor cannot run is left out. A new row
// of kRoutines or kPeers is fuzzed as it stands. A wrong result or a changed input is reported and
// aborts, which libFuzzer records as a finding with the input that caused it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "fuzz/fuzzed_routines.h"
#include "fuzz/search_input.h"
#include "tests/support/search_support.h"

namespace {

// How much of a text or pattern a finding shows.
constexpr std::size_t kShownBytes = 160;

std::int32_t Found(const Searcher& searcher, const SearchInput& input) {
  if (!searcher.takesStart) return NaiveSearch(input.text, input.pattern, 0);
  if (input.start < 0) return -1;
  return NaiveSearch(input.text, input.pattern, input.start);
}

std::int32_t Expected(const Searcher& searcher, const SearchInput& input) {
  return ContractAnswer(searcher, input.pattern.size(), Found(searcher, input));
}

struct Outcome {
  std::int32_t result;
  bool inputUnchanged;  // the searcher wrote nothing into text, pattern or spare byte
};

std::unique_ptr<std::uint8_t[]> CopyOf(std::span<const std::uint8_t> bytes) {
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return copy;
}

bool Holds(const std::uint8_t* at, std::span<const std::uint8_t> bytes) {
  return std::equal(bytes.begin(), bytes.end(), at);
}

Outcome Search(const Searcher& searcher, const SearchInput& input) {
  const auto n = static_cast<std::uint32_t>(input.text.size());
  const auto m = static_cast<std::uint32_t>(input.pattern.size());
  if (searcher.layout == TextLayout::kSeparate) {
    const std::unique_ptr<std::uint8_t[]> text = CopyOf(input.text);
    const std::unique_ptr<std::uint8_t[]> pattern = CopyOf(input.pattern);
    const std::int32_t result = searcher.call(input.start, text.get(), n, pattern.get(), m);
    return {result, Holds(text.get(), input.text) && Holds(pattern.get(), input.pattern)};
  }
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[n + m + 1]);
  std::copy(input.text.begin(), input.text.end(), block.get());
  std::copy(input.pattern.begin(), input.pattern.end(), block.get() + n);
  block[n + m] = input.spare;
  const std::int32_t result = searcher.call(input.start, block.get(), n, block.get() + n, m);
  return {result, Holds(block.get(), input.text) && Holds(block.get() + n, input.pattern) &&
                      block[n + m] == input.spare};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const SearchInput input = DecodeSearchInput({data, size});
  for (const Searcher& searcher : FuzzedRoutines()) {
    if (!RunsHere(searcher)) continue;
    const std::int32_t expected = Expected(searcher, input);
    const Outcome outcome = Search(searcher, input);
    if (outcome.result == expected && outcome.inputUnchanged) continue;
    std::fprintf(stderr,
                 "%s: got %d, want %d%s\n  text (%zu bytes) \"%s\"\n"
                 "  pattern (%zu bytes) \"%s\"\n  start %d, spare byte 0x%02X\n",
                 searcher.name, outcome.result, expected,
                 outcome.inputUnchanged ? "" : "; it wrote into its input", input.text.size(),
                 Printable(input.text, kShownBytes).c_str(), input.pattern.size(),
                 Printable(input.pattern, kShownBytes).c_str(), input.start, input.spare);
    std::abort();
  }
  return 0;
}
