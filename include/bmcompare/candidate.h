/* A searcher of your own in bmcompare, built as a shared library and loaded at run time:
 *   bmcompare --candidate ./libmine.so          (Linux)
 *   bmcompare.exe --candidate mine.dll          (Windows)
 * It runs in every cell beside bmbench's routines and the other candidates, checked before and
 * after its timing like them. docs/own-searcher.md says how to build one; examples/plain_scan.c
 * is one.
 *
 * The library exports bmcompare_search, and may export the others below. Each is looked up by
 * its plain C name, so a C++ library defines them inside this header's extern "C". On Linux and
 * with MinGW every function that is not static is exported; a compiler that exports only what
 * is marked (MSVC, or GCC with -fvisibility=hidden) is given the mark by defining
 * BMCOMPARE_EXPORT before this header is included, say as __declspec(dllexport).
 *
 * What bmcompare passes, every call:
 *   text     n bytes, 1 <= n < 2^31. The searcher reads text[0 .. n-1] and nothing else; the
 *            bytes around the text belong to bmcompare and are not part of the text.
 *   pattern  m bytes, 1 <= m < 2^31, m at least the shortest pattern (below). The searcher
 *            reads pattern[0 .. m-1] and nothing else. A pattern longer than the text is passed
 *            too; the answer is then -1.
 * What it answers: the offset of the first occurrence of the pattern in the text, or -1 when
 * there is none. Before timing it, bmcompare proves the searcher in a process of its own, with
 * text and pattern read-only against unreadable pages (docs/own-searcher.md): a wrong answer, a
 * crash, a read or write outside those bytes or no answer within --call-bound leaves it out of
 * every cell, named with the input that shows it, and the run ends with exit code 1; a wrong
 * answer while timed names the candidate, the cell and the pattern. Calls come from one
 * thread; a searcher may keep state between them but the answer must not depend on it.
 */
#ifndef BMCOMPARE_CANDIDATE_H
#define BMCOMPARE_CANDIDATE_H

#include <stdint.h>

/* The interface this header describes. A library that exports bmcompare_interface_version is
 * loaded only by a bmcompare that knows the version it returns; one that does not is taken to
 * be written for version 1. */
#define BMCOMPARE_INTERFACE_VERSION 1

#ifndef BMCOMPARE_EXPORT
#define BMCOMPARE_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Required. The search, preprocessing included: timed as one call, like the routines. */
BMCOMPARE_EXPORT int32_t bmcompare_search(const uint8_t* text, uint32_t n, const uint8_t* pattern,
                                          uint32_t m);

/* Optional, all three or none: the same search in two steps, so that a searcher with
 * preprocessing is also timed with it done once, outside the timing, as the standard library's
 * prebuilt searchers are (its row is the candidate's name with "_prebuilt" after it).
 * bmcompare_prepare reads pattern[0 .. m-1] and returns a state that bmcompare passes to
 * bmcompare_search_prepared for every text searched for that pattern, then to bmcompare_release
 * once. The pattern's bytes stay where they are, unchanged, until the release, so the state may
 * point into them. A null state is a failure of the cell, reported like a wrong answer. */
BMCOMPARE_EXPORT void* bmcompare_prepare(const uint8_t* pattern, uint32_t m);
BMCOMPARE_EXPORT int32_t bmcompare_search_prepared(const void* state, const uint8_t* text,
                                                   uint32_t n);
BMCOMPARE_EXPORT void bmcompare_release(void* state);

/* Optional: the candidate's name in bmcompare's tables, benchmark names and result files. At
 * most 23 characters (14 with the prepared form, which adds "_prebuilt"), each a letter, a
 * digit or one of _ . : + -, and no built-in candidate's name. Without it the name is the
 * file's, without its folder, without everything from its first dot and without a leading
 * "lib": libplain_scan.so and libplain_scan.dll are both "plain_scan". */
BMCOMPARE_EXPORT const char* bmcompare_name(void);

/* Optional: the shortest pattern the searcher is written for, at least 1 (the default). Shorter
 * patterns are not passed to it; their cells show it as not applicable. */
BMCOMPARE_EXPORT uint32_t bmcompare_shortest_pattern(void);

/* Optional: BMCOMPARE_INTERFACE_VERSION as the library was built with it. */
BMCOMPARE_EXPORT uint32_t bmcompare_interface_version(void);

/* The types of the functions above, for a program that looks them up. */
typedef int32_t (*bmcompare_search_function)(const uint8_t*, uint32_t, const uint8_t*, uint32_t);
typedef void* (*bmcompare_prepare_function)(const uint8_t*, uint32_t);
typedef int32_t (*bmcompare_search_prepared_function)(const void*, const uint8_t*, uint32_t);
typedef void (*bmcompare_release_function)(void*);
typedef const char* (*bmcompare_name_function)(void);
typedef uint32_t (*bmcompare_shortest_pattern_function)(void);
typedef uint32_t (*bmcompare_interface_version_function)(void);

#ifdef __cplusplus
}
#endif

#endif /* BMCOMPARE_CANDIDATE_H */
