// The real program's side of the ExtraCandidates seam (candidates.h): it times no candidate
// beyond the table in candidates.cpp.
#include "bench/candidates/candidates.h"

std::vector<Candidate> ExtraCandidates() { return {}; }
