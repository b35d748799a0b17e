// The test build's side of the ExtraCandidates seam (bench/candidates/candidates.h): one candidate
// that is wrong in exactly one way, so that a test can see a result check fail and bmcompare exit
// with code 1. It is linked only into bmcompare_with_wrong_candidate, never into the real program.
#include <string_view>

#include "bench/candidates/candidates.h"

namespace {

// A plain search that reports a miss as a find at offset 0: right wherever the pattern occurs,
// wrong only where it does not (bmbench's not_found scenario, a user pattern that is absent).
std::int32_t WrongOnMiss(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                         const std::uint8_t* pattern, std::uint32_t m) {
  const std::string_view haystack(reinterpret_cast<const char*>(text), n);
  const std::string_view needle(reinterpret_cast<const char*>(pattern), m);
  const std::size_t found = haystack.find(needle);
  return found == std::string_view::npos ? 0 : static_cast<std::int32_t>(found);
}

}  // namespace

std::vector<Candidate> ExtraCandidates() {
  return {{"test::wrong_on_miss", CandidateKind::kLibrary, nullptr, 1, Scope::kEveryScenario,
           std::nullopt, &PerCall<WrongOnMiss>}};
}
