/* Searchers for bmcompare's tests, each with one fault of a kind its proof must name, chosen
 * by a definition: a plain scan everywhere else.
 *   FAULTY_LAST_WINDOW   never tries the text's last window (right on every other input)
 *   FAULTY_NULL_AT       dereferences a null pointer for a pattern of that many bytes
 *   FAULTY_HANG_AT       never returns for a pattern of that many bytes
 *   FAULTY_READ_PAST     reads the byte after the text on every call
 *   FAULTY_WRITE         writes into the pattern, which bmcompare passes read-only
 *   FAULTY_CRASH_STAGED  crashes only where the pattern lies right behind the text, as the
 *                        timed cells stage it and the proof never places it: a fault that only
 *                        the timing meets
 *   FAULTY_HANG_STAGED   never returns there, for a pattern of that many bytes
 *   FAULTY_MISS_EBD      never finds a pattern holding the bytes "ebd": no pattern of the case
 *                        table holds them, the random inputs' small alphabets soon do */
#include <bmcompare/candidate.h>

#include <stddef.h>

/* Where a fault stores, so that the compiler keeps it. */
volatile uint32_t faulty_sink;

int32_t bmcompare_search(const uint8_t* text, uint32_t n, const uint8_t* pattern, uint32_t m) {
#ifdef FAULTY_NULL_AT
  if (m == FAULTY_NULL_AT) {
    const volatile uint8_t* nowhere = NULL;
    faulty_sink = *nowhere;
  }
#endif
#ifdef FAULTY_HANG_AT
  if (m == FAULTY_HANG_AT) {
    for (;;) faulty_sink = faulty_sink + 1;
  }
#endif
#ifdef FAULTY_READ_PAST
  faulty_sink = ((const volatile uint8_t*)text)[n];
#endif
#ifdef FAULTY_WRITE
  ((volatile uint8_t*)pattern)[0] = pattern[0];
#endif
#ifdef FAULTY_HANG_STAGED
  if (pattern == text + n && m == FAULTY_HANG_STAGED) {
    for (;;) faulty_sink = faulty_sink + 1;
  }
#endif
#ifdef FAULTY_CRASH_STAGED
  if (pattern == text + n) {
    const volatile uint8_t* nowhere = NULL;
    faulty_sink = *nowhere;
  }
#endif
#ifdef FAULTY_MISS_EBD
  for (uint32_t at = 0; at + 3 <= m; ++at) {
    if (pattern[at] == 'e' && pattern[at + 1] == 'b' && pattern[at + 2] == 'd') return -1;
  }
#endif
  if (m > n) return -1;
  uint32_t windows = n - m + 1;
#ifdef FAULTY_LAST_WINDOW
  windows -= 1;
#endif
  for (uint32_t at = 0; at < windows; ++at) {
    uint32_t matched = 0;
    while (matched < m && text[at + matched] == pattern[matched]) ++matched;
    if (matched == m) return (int32_t)at;
  }
  return -1;
}
