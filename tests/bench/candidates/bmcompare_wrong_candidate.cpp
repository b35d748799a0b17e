// The test build's side of the ExtraCandidates seam (bench/candidates/candidates.h): candidates
// that are each wrong in exactly one way, so that a test can see a result check fail and
// bmcompare exit with code 1. It is linked only into bmcompare_with_wrong_candidate, never into
// the real program.
#include <algorithm>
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

// The first occurrence at or after `from`, or -1.
std::int32_t FindFrom(const std::uint8_t* text, std::uint32_t n, const std::uint8_t* pattern,
                      std::uint32_t m, std::uint32_t from) {
  const std::string_view haystack(reinterpret_cast<const char*>(text), n);
  const std::size_t found =
      haystack.find(std::string_view(reinterpret_cast<const char*>(pattern), m), from);
  return found == std::string_view::npos ? -1 : static_cast<std::int32_t>(found);
}

// Where each search below found its last occurrence: a search asked to start one byte after it
// is the every-occurrence search going on after a match. Neither is ever asked that when only
// the first occurrence counts, so both are right there and wrong only in the every set.
const std::uint8_t* lastOfSkips = nullptr;
const std::uint8_t* lastOfStops = nullptr;

// After a match it goes on from the match's end, as a count of occurrences that do not overlap
// would: it skips every occurrence that overlaps the one it found.
std::int32_t SkipsOverlaps(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                           const std::uint8_t* pattern, std::uint32_t m) {
  const bool again = lastOfSkips != nullptr && text == lastOfSkips + 1;
  const std::int32_t found = FindFrom(text, n, pattern, m, again ? std::min(n, m - 1) : 0);
  if (found >= 0) lastOfSkips = text + found;
  return found;
}

// After a match it finds nothing more: it stops after the first occurrence.
std::int32_t StopsAfterFirst(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                             const std::uint8_t* pattern, std::uint32_t m) {
  if (lastOfStops != nullptr && text == lastOfStops + 1) return -1;
  const std::int32_t found = FindFrom(text, n, pattern, m, 0);
  if (found >= 0) lastOfStops = text + found;
  return found;
}

}  // namespace

std::vector<Candidate> ExtraCandidates() {
  return {{"test::wrong_on_miss", CandidateKind::kLibrary, nullptr, 1, SearchAnswer::kSearchResult,
           std::nullopt, &PerCall<WrongOnMiss>},
          {"test::skips_overlaps", CandidateKind::kLibrary, nullptr, 1, SearchAnswer::kSearchResult,
           std::nullopt, &PerCall<SkipsOverlaps>},
          {"test::stops_after_first", CandidateKind::kLibrary, nullptr, 1,
           SearchAnswer::kSearchResult, std::nullopt, &PerCall<StopsAfterFirst>}};
}
