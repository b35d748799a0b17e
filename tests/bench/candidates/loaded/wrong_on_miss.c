/* A searcher for bmcompare's tests, wrong in exactly one way: a plain scan that reports a miss as
 * a find at offset 0. Right wherever the pattern occurs, wrong wherever it does not (bmbench's
 * not_found scenario, the sweep's absent cells), so a test sees exactly those cells fail. */
#include <bmcompare/candidate.h>

int32_t bmcompare_search(const uint8_t* text, uint32_t n, const uint8_t* pattern, uint32_t m) {
  if (m <= n) {
    for (uint32_t at = 0; at <= n - m; ++at) {
      uint32_t matched = 0;
      while (matched < m && text[at + matched] == pattern[matched]) ++matched;
      if (matched == m) return (int32_t)at;
    }
  }
  return 0;
}
