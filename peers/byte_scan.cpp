// byte_scan: a floor, not a search. It reads every byte of the text once with the target's
// widest vector compare, against the pattern's first byte, and always answers -1.
//
// What it measures: the time any search needs that looks at every text byte, at the speed the
// machine reads and compares bytes (a byte search for a byte that never occurs). A search that
// does not skip cannot beat it; how close one comes is how near it gets to reading the text at
// full speed.
//
// How: AVX2, 8 x 32 bytes a pass, on x86-64 processors that have it (CpuHasAvx2()); SSE2,
// 8 x 16 bytes a pass, on the 32-bit builds and on x86-64 processors without AVX2. The first
// vector is read where the text starts, the passes from the next vector boundary on, so that no
// load of a pass straddles two cache lines. Each compare result is ORed into one of four
// accumulators, two compares to each a pass, so the ORs form four independent chains of two
// operations a pass and never hold up the loads. Nothing inside the loop looks at the results:
// the loop runs to the text's end whether or not the byte occurs, so a text that holds every byte
// value (rand256) costs the same reads and compares as one that lacks the sought byte, and the
// time never depends on the text's bytes. After the last pass the accumulators are folded into
// one mask of lanes, stored to a volatile sink: the compares then have a use the compiler must
// keep. The bytes after the last whole pass: single vectors, then one vector ending at the text's
// last byte, which may overlap bytes already read (harmless: nothing is answered from it); a
// text shorter than one 16-byte vector is compared byte by byte.
//
// Against the C library's memchr on the same bytes (docs/performance.md has the figures and
// their run): memchr tests each pass for a hit and branches, which this loop need not do; with
// four compares a pass and no alignment the AVX2 loop ran at about two thirds of memchr's speed
// in the first-level cache, with eight and aligned passes it matches it.
//
// Shortest pattern: 1; m == 0 and m > n answer -1 reading nothing, as the skip chains do.
// REQUIRES: text holds n bytes, pattern m bytes.
// READS: text[0 .. n-1] (all of it, a few bytes at each end possibly twice) and pattern[0]; every
// load lies wholly inside the text.
#include "peers/byte_scan.h"
#include "peers/peers.h"
#include "platform/cpu_features.h"
#include "platform/vector_scan.h"

namespace {

// The mask of the last scan. Without this store the compiler may drop every compare as having
// no effect.
volatile std::uint32_t ScanResult;

// Compares per pass of the loops below, two for each of their four accumulators: with four a
// pass the AVX2 loop fell behind memchr in the first-level cache (see the top of the file).
constexpr std::uint32_t kComparesPerPass = 8;
static_assert(kComparesPerPass == 8, "the passes below are written out for eight compares");

// How far `at` lies past the last multiple of `width` (a power of two).
std::uint32_t AddressRemainder(const std::uint8_t* at, std::uint32_t width) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(at) & (width - 1));
}

// The mask of lanes in which any 16-byte block of text[0 .. n-1] held `sought`: nonzero when the
// text holds it.
std::uint32_t ScanBytes16(const std::uint8_t* text, std::uint32_t n, std::uint8_t sought) {
  constexpr std::uint32_t kPass = kComparesPerPass * kBytes16Width;
  const Bytes16 soughtLanes = Broadcast16(sought);
  Bytes16 seen0 = Zero16();
  Bytes16 seen1 = Zero16();
  Bytes16 seen2 = Zero16();
  Bytes16 seen3 = Zero16();
  const std::uint8_t* at = text;  // text[0 .. at-text-1] compared
  const std::uint8_t* const end = text + n;
  if (n >= kBytes16Width) {
    // The first 16 bytes, then on from the next 16-byte boundary: every load of the passes then
    // lies within one cache line.
    seen0 = Equal16(Load16(text), soughtLanes);
    at += kBytes16Width - AddressRemainder(text, kBytes16Width);
  }
  for (; static_cast<std::uint32_t>(end - at) >= kPass; at += kPass) {
    seen0 = Or16(seen0, Or16(Equal16(Load16(at), soughtLanes),
                             Equal16(Load16(at + 4 * kBytes16Width), soughtLanes)));
    seen1 = Or16(seen1, Or16(Equal16(Load16(at + kBytes16Width), soughtLanes),
                             Equal16(Load16(at + 5 * kBytes16Width), soughtLanes)));
    seen2 = Or16(seen2, Or16(Equal16(Load16(at + 2 * kBytes16Width), soughtLanes),
                             Equal16(Load16(at + 6 * kBytes16Width), soughtLanes)));
    seen3 = Or16(seen3, Or16(Equal16(Load16(at + 3 * kBytes16Width), soughtLanes),
                             Equal16(Load16(at + 7 * kBytes16Width), soughtLanes)));
  }
  for (; static_cast<std::uint32_t>(end - at) >= kBytes16Width; at += kBytes16Width) {
    seen0 = Or16(seen0, Equal16(Load16(at), soughtLanes));
  }
  std::uint32_t seen = TopBits16(Or16(Or16(seen0, seen1), Or16(seen2, seen3)));
  if (n >= kBytes16Width) {
    seen |= TopBits16(Equal16(Load16(end - kBytes16Width), soughtLanes));
  } else {
    for (; at < end; ++at) seen |= *at == sought ? 1u : 0u;
  }
  return seen;
}

// ScanBytes16 with 32-byte compares.
[[gnu::target("avx2")]] std::uint32_t ScanBytes32(const std::uint8_t* text, std::uint32_t n,
                                                  std::uint8_t sought) {
  constexpr std::uint32_t kPass = kComparesPerPass * kBytes32Width;
  if (n < kBytes32Width) return ScanBytes16(text, n, sought);
  const Bytes32 soughtLanes = Broadcast32(sought);
  // The first 32 bytes, then on from the next 32-byte boundary: every load of the passes then
  // lies within one cache line.
  Bytes32 seen0 = Equal32(Load32(text), soughtLanes);
  Bytes32 seen1 = Zero32();
  Bytes32 seen2 = Zero32();
  Bytes32 seen3 = Zero32();
  const std::uint8_t* at = text + (kBytes32Width - AddressRemainder(text, kBytes32Width));
  const std::uint8_t* const end = text + n;
  for (; static_cast<std::uint32_t>(end - at) >= kPass; at += kPass) {
    seen0 = Or32(seen0, Or32(Equal32(Load32(at), soughtLanes),
                             Equal32(Load32(at + 4 * kBytes32Width), soughtLanes)));
    seen1 = Or32(seen1, Or32(Equal32(Load32(at + kBytes32Width), soughtLanes),
                             Equal32(Load32(at + 5 * kBytes32Width), soughtLanes)));
    seen2 = Or32(seen2, Or32(Equal32(Load32(at + 2 * kBytes32Width), soughtLanes),
                             Equal32(Load32(at + 6 * kBytes32Width), soughtLanes)));
    seen3 = Or32(seen3, Or32(Equal32(Load32(at + 3 * kBytes32Width), soughtLanes),
                             Equal32(Load32(at + 7 * kBytes32Width), soughtLanes)));
  }
  for (; static_cast<std::uint32_t>(end - at) >= kBytes32Width; at += kBytes32Width) {
    seen0 = Or32(seen0, Equal32(Load32(at), soughtLanes));
  }
  if (at < end) seen1 = Or32(seen1, Equal32(Load32(end - kBytes32Width), soughtLanes));
  return TopBits32(Or32(Or32(seen0, seen1), Or32(seen2, seen3)));
}

}  // namespace

std::uint32_t ScanForByte(const std::uint8_t* text, std::uint32_t n, std::uint8_t sought) {
  return CpuHasAvx2() ? ScanBytes32(text, n, sought) : ScanBytes16(text, n, sought);
}

std::int32_t ByteScan(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                      const std::uint8_t* pattern, std::uint32_t m) {
  if (m == 0 || m > n) return -1;
  ScanResult = ScanForByte(text, n, pattern[0]);
  return -1;
}
