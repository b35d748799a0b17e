/* A searcher for bmcompare --candidate in one C file: the plain scan. Every window in turn,
 * compared byte by byte from its first byte, the first window that matches whole is the answer.
 * O(nm) comparisons at worst, one window per text byte.
 * REQUIRES: text holds n bytes, pattern m bytes, m >= 1.
 * READS: text[0 .. n-1] and pattern[0 .. m-1], nothing else.
 *
 * Build it (docs/own-searcher.md), then
 *   bmcompare --candidate build/examples/libplain_scan.so
 */
#include <bmcompare/candidate.h>

int32_t bmcompare_search(const uint8_t* text, uint32_t n, const uint8_t* pattern, uint32_t m) {
  if (m > n) return -1;
  for (uint32_t at = 0; at <= n - m; ++at) {
    uint32_t matched = 0;
    while (matched < m && text[at + matched] == pattern[matched]) ++matched;
    if (matched == m) return (int32_t)at;
  }
  return -1;
}

uint32_t bmcompare_interface_version(void) { return BMCOMPARE_INTERFACE_VERSION; }
