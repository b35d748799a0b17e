// `bmcompare --list`: the candidates with their kind, class search and shortest pattern, and the
// sweep's families, as text for a person or as JSON for a script.
#pragma once

#include <ostream>
#include <vector>

#include "bench/candidates/candidates.h"

void PrintCandidateList(std::ostream& out, const std::vector<Candidate>& candidates, bool json);
