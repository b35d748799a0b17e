// Candidates loaded at run time from the libraries named by --candidate FILE, each written to
// include/bmcompare/candidate.h. A loaded candidate runs in every cell like a built-in one, but
// through a function pointer: the loop calls it indirectly where the built-in candidates' calls
// are direct (docs/own-searcher.md says what that costs).
#pragma once

#include <string>
#include <vector>

#include "bench/candidates/candidates.h"

// Loads the libraries in `paths`, in order, and appends their rows to `candidates` (the
// built-in ones): one per library, and one more, its name with "_prebuilt" after it, for a
// library with the prepared form, each called through its pointers (ThroughPointers). Loading a
// library runs its code. Refuses (Refusal) at the first library that cannot be a candidate (a
// file that does not load, no bmcompare_search, an interface version this program does not
// know, half of the prepared form, a name that is not one or that another candidate has), with
// `candidates` unchanged.
void AddLoadedCandidates(const std::vector<std::string>& paths, std::vector<Candidate>& candidates);

// For each loaded row, what a result needs to say what it measured: bmcompare.loaded.NAME.file
// (the path as given, a C literal), bmcompare.loaded.NAME.bytes (the file's size) and
// bmcompare.loaded.NAME.sha256 (of the file's bytes as they were read before loading).
void AddLoadedContext();

// The lines both modes' --help print about --candidate.
const char* LoadedCandidateUsage();
