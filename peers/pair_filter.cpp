#include "peers/pair_filter.h"

#include <array>
#include <cstddef>

namespace {

// The byte values of typical English text, most common first: the order of their counts in the
// license texts Debian ships (/usr/share/common-licenses, about 300 KB of English prose, counted
// once when this table was written; the table is not recounted at build time). Space and the
// lower-case letters lead, mixed with the line feed and the commonest punctuation; upper-case
// letters and digits follow; the tab, the brackets, '!' and '%' come last, a few dozen each. Every
// byte value not listed (the other control bytes, CR among them, DEL, 0x80 .. 0xFF, and the
// printable bytes the texts lack: # $ & + ? @ \ ^ { | } ~) counts as rarer than all of them, and
// they are all equally rare. Prose is what a typical search looks through; in text of another kind
// (source code, a genome, random bytes) the order is merely a guess, which costs speed, never
// a result.
constexpr char kCommonFirst[] =
    " etoirnashcdlu\nfmpybgw,v.LITESAkCNROP\"DY-xGF)UM(H*W1Bq2V0_j';/3:9645Xz78<>=K\t`QZ\fJ[]!%";
constexpr std::size_t kListed = sizeof kCommonFirst - 1;

// commonness[b]: kListed for the most common byte, down to 1 for the least common listed one, 0
// for the unlisted.
constexpr std::array<std::uint8_t, 256> kCommonness = [] {
  std::array<std::uint8_t, 256> commonness{};
  for (std::size_t place = 0; place < kListed; ++place) {
    commonness[static_cast<std::uint8_t>(kCommonFirst[place])] =
        static_cast<std::uint8_t>(kListed - place);
  }
  return commonness;
}();
static_assert(kListed < 256, "every listed byte needs a commonness above the unlisted ones' 0");
static_assert(kCommonness[' '] == kListed && kCommonness['%'] == 1 && kCommonness['{'] == 0);

std::uint32_t Distance(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

std::uint32_t ByteCommonness(std::uint8_t byte) { return kCommonness[byte]; }

PatternPair ChooseRarePair(const std::uint8_t* pattern, std::uint32_t m) {
  std::uint32_t rarest = 0;
  for (std::uint32_t at = 1; at < m; ++at) {
    if (kCommonness[pattern[at]] < kCommonness[pattern[rarest]]) rarest = at;
  }
  // The rarest byte of another value; m while none is found.
  std::uint32_t other = m;
  for (std::uint32_t at = 0; at < m; ++at) {
    if (pattern[at] == pattern[rarest]) continue;
    if (other == m || kCommonness[pattern[at]] < kCommonness[pattern[other]] ||
        (kCommonness[pattern[at]] == kCommonness[pattern[other]] &&
         Distance(at, rarest) > Distance(other, rarest))) {
      other = at;
    }
  }
  if (other == m) return {0, m - 1};  // one byte value throughout
  return rarest < other ? PatternPair{rarest, other} : PatternPair{other, rarest};
}
