// The peers' textbook Horspool (bmcompare's row "horspool", peers/horspool.cpp) built as a loadable
// library, so that the same search can be timed called directly and called through a pointer into a
// library (docs/own-searcher.md). The code is the built-in one, compiled once more into this
// library.
#include <bmcompare/candidate.h>

#include "peers/peers.h"

extern "C" {

std::int32_t bmcompare_search(const std::uint8_t* text, std::uint32_t n,
                              const std::uint8_t* pattern, std::uint32_t m) {
  return HorspoolSearch(0, text, n, pattern, m);
}

std::uint32_t bmcompare_interface_version(void) { return BMCOMPARE_INTERFACE_VERSION; }

}  // extern "C"
