#include <string.h>  // memmem, which <cstring> need not declare

#include <cstdint>
#include <optional>

#include "bench/candidates/c_library.h"
#include "bench/candidates/prepared_search.h"
#include "platform/compiler_barrier.h"

namespace {

// memmem behind the routines' common call. REQUIRES: text holds n bytes, pattern m >= 1 bytes;
// `start` is ignored. Kept out of line although its timed loop is in this translation unit, so
// that the loop makes one real call of it per iteration, as it does of every other candidate.
BMBENCH_KEEP_OUT_OF_LINE std::int32_t Memmem(std::int32_t, const std::uint8_t* text,
                                             std::uint32_t n, const std::uint8_t* pattern,
                                             std::uint32_t m) {
  const void* found = memmem(text, n, pattern, m);
  return found == nullptr
             ? -1
             : static_cast<std::int32_t>(static_cast<const std::uint8_t*>(found) - text);
}

}  // namespace

std::vector<Candidate> CLibraryCandidates() {
  // Its state is the C library's own, unseen here: unknown.
  return {{"memmem",
           CandidateKind::kLibrary,
           nullptr,
           1,
           SearchAnswer::kSearchResult,
           std::nullopt,
           &PerCall<Memmem>,
           {}}};
}

const char* CLibraryLeftOut() { return ""; }
