// The C library's own substring search, memmem: a GNU and BSD extension, which not every C
// library has (MinGW-w64's, which the Windows build links, has none). The build compiles
// c_library_memmem.cpp where <string.h> declares memmem and c_library_none.cpp where it does
// not, so the candidates and --help follow the target's C library.
#pragma once

#include <vector>

#include "bench/candidates/candidates.h"

// The C library's candidates, in summary order; none where it has no search of its own.
std::vector<Candidate> CLibraryCandidates();

// For --help: what is left out on this target and why, as whole lines; empty when nothing is.
const char* CLibraryLeftOut();
