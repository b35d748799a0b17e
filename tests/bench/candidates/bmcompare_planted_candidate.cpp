// The test build's side of the ExtraCandidates seam (bench/candidates/candidates.h): one plain
// Horspool search and the same search with one planted instruction in every window, so that a
// test can see the counted measure (bmcompare --counts) and bmdiff find exactly one instruction
// more per window. Linked only into bmcompare_with_planted_candidate, never into the real program.
#include <array>
#include <cstring>

#include "bench/candidates/candidates.h"
#include "platform/compiler_barrier.h"

namespace {

// Horspool: a window is compared whole, then moved by the table entry of its last byte. With
// `planted`, each window also runs OneInstruction(). Returns -1 for an empty or longer pattern.
template <bool planted>
std::int32_t Horspool(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                      const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0 || m > n) return -1;
  std::array<std::uint32_t, 256> shift;
  shift.fill(m);
  for (std::uint32_t at = 0; at + 1 < m; ++at) shift[pattern[at]] = m - 1 - at;
  for (std::uint32_t window = 0; window <= n - m; window += shift[text[window + m - 1]]) {
    if constexpr (planted) OneInstruction();
    if (std::memcmp(text + window, pattern, m) == 0) return static_cast<std::int32_t>(window);
  }
  return -1;
}

}  // namespace

std::vector<Candidate> ExtraCandidates() {
  return {{"test::horspool", CandidateKind::kLibrary, nullptr, 1, SearchAnswer::kSearchResult,
           std::nullopt, &PerCall<Horspool<false>>},
          {"test::horspool_planted", CandidateKind::kLibrary, nullptr, 1,
           SearchAnswer::kSearchResult, std::nullopt, &PerCall<Horspool<true>>}};
}
