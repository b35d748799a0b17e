/* Libraries bmcompare must refuse to load, one per REFUSED_* definition the build gives, each
 * otherwise a correct plain scan. */
#include <bmcompare/candidate.h>

#if !defined(REFUSED_NO_SEARCH)
int32_t bmcompare_search(const uint8_t* text, uint32_t n, const uint8_t* pattern, uint32_t m) {
  if (m > n) return -1;
  for (uint32_t at = 0; at <= n - m; ++at) {
    uint32_t matched = 0;
    while (matched < m && text[at + matched] == pattern[matched]) ++matched;
    if (matched == m) return (int32_t)at;
  }
  return -1;
}
#endif

#if defined(REFUSED_VERSION)
/* Written for an interface this bmcompare does not know. */
uint32_t bmcompare_interface_version(void) { return BMCOMPARE_INTERFACE_VERSION + 98; }
#endif

#if defined(REFUSED_NAME_CLASH)
/* The name of one of bmbench's routines. */
const char* bmcompare_name(void) { return "BMBinS"; }
#endif

#if defined(REFUSED_HALF_PREPARED)
/* A prepared form without its search and release. */
void* bmcompare_prepare(const uint8_t* pattern, uint32_t m) {
  (void)m;
  return (void*)pattern;
}
#endif

#if defined(REFUSED_SHORTEST_ZERO)
/* A shortest pattern no pattern is shorter than. */
uint32_t bmcompare_shortest_pattern(void) { return 0; }
#endif

#if defined(REFUSED_NO_SEARCH)
/* Everything but the search. */
const char* bmcompare_name(void) { return "no_search"; }
#endif
