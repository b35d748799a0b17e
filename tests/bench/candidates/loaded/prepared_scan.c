/* A searcher for bmcompare's tests with the prepared form: the plain scan, its pattern copied
 * once by bmcompare_prepare. Both of its rows must pass every cell, and every state made must be
 * released (the sanitizer build reports a leak otherwise). */
#include <bmcompare/candidate.h>
#include <stdlib.h>
#include <string.h>

struct prepared {
  uint32_t m;
  uint8_t bytes[];
};

static int32_t scan(const uint8_t* text, uint32_t n, const uint8_t* pattern, uint32_t m) {
  if (m > n) return -1;
  for (uint32_t at = 0; at <= n - m; ++at) {
    if (memcmp(text + at, pattern, m) == 0) return (int32_t)at;
  }
  return -1;
}

int32_t bmcompare_search(const uint8_t* text, uint32_t n, const uint8_t* pattern, uint32_t m) {
  return scan(text, n, pattern, m);
}

void* bmcompare_prepare(const uint8_t* pattern, uint32_t m) {
#if defined(NULL_STATE_FOR_LENGTH)
  if (m == NULL_STATE_FOR_LENGTH) return NULL;
#endif
  struct prepared* state = malloc(sizeof *state + m);
  if (state == NULL) return NULL;
  state->m = m;
  memcpy(state->bytes, pattern, m);
  return state;
}

int32_t bmcompare_search_prepared(const void* state, const uint8_t* text, uint32_t n) {
  const struct prepared* prepared = state;
  return scan(text, n, prepared->bytes, prepared->m);
}

void bmcompare_release(void* state) { free(state); }

#if defined(NULL_STATE_FOR_LENGTH)
/* The test build whose prepare fails for one pattern length: its _prebuilt row must fail exactly
 * the cells of that length, its plain row none. */
const char* bmcompare_name(void) { return "null_state"; }
#endif

/* Below two bytes it is not compared: the cells of one-byte patterns show it as not applicable. */
uint32_t bmcompare_shortest_pattern(void) { return 2; }
