#include "bench/candidates/c_library.h"

std::vector<Candidate> CLibraryCandidates() { return {}; }

const char* CLibraryLeftOut() {
  return "Left out on this target: memmem, which its C library does not have.\n";
}
