// Candidates loaded at run time from the libraries named by --candidate FILE, each written to
// include/bmcompare/candidate.h. A loaded candidate runs in every cell like a built-in one, but
// through a function pointer: the loop calls it indirectly where the built-in candidates' calls
// are direct (docs/own-searcher.md says what that costs).
#pragma once

#include <bmcompare/candidate.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "bench/candidates/candidates.h"

// One library loaded, with its functions and the rows made of it.
struct LoadedSearcher {
  std::string name;
  std::string prebuiltName;  // empty without the prepared form
  std::string path;
  std::uint64_t bytes = 0;
  std::string sha256;
  std::uint32_t shortestPattern = 1;
  bmcompare_search_function search = nullptr;
  bmcompare_prepare_function prepare = nullptr;
  bmcompare_search_prepared_function searchPrepared = nullptr;
  bmcompare_release_function release = nullptr;
  // Why the library is left out of every cell: the fault its proof found, in a few words ("a
  // wrong answer", "a crash, signal 11 (SIGSEGV)"); empty while it runs.
  std::string fault;
  // What its proof found, in full; empty before the proof.
  std::string proof;
  // The rows' calls: the plain search, and the prepared form.
  RuntimeSearcher plain{};
  RuntimeSearcher prebuilt{};
};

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
// bmcompare.loaded.NAME.sha256 (of the file's bytes as they were read before loading) and,
// once it was proved, bmcompare.loaded.NAME.proof (what the proof found).
void AddLoadedContext();

// The lines both modes' --help print about --candidate.
const char* LoadedCandidateUsage();

// Every library loaded, in the order of --candidate.
const std::deque<LoadedSearcher>& LoadedSearchers();

// The verdict of the library's proof (its index in LoadedSearchers()), for the result file; a
// non-empty `fault` leaves it out of every cell: each of its rows' benchmarks reports the fault
// in its error instead of being timed.
void RecordProof(std::size_t library, std::string verdict, std::string fault);
