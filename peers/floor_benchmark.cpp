// bmfloor: the byte-scan floor against the C library's memchr, and the vector pair filters
// against the floor, side by side in one process. A benchmark, not a test: it checks no time.
//
//   taskset -c N build/<preset>/peers/bmfloor
//   build/<preset>/peers/bmfloor --quick
//
// memchr and byte_scan: texts of 16 KiB, 256 KiB, 1 MiB and 64 MiB (first- and second-level
// cache, beyond them, memory) of random letters a..z, both looking for '#', which the letters
// lack, so both read every byte. The pair filters beside byte_scan: bmbench's corpus (30,094
// bytes, the sweep's english text) and random bytes (as the sweep's rand256), 30,094 of them
// (in the first-level cache, as the corpus) and 1 MiB, with patterns of m = 4, 8, 16 and 32 cut
// from the text and changed until they occur nowhere (checked with a naive search), so every
// search answers -1 after the whole text: the time of an absent cell. Fixed seeds: every run
// times the same bytes.
//
// Each round times every candidate once, in turn, for the same number of calls, so a change of
// load hits all of them alike; 15 rounds, and each figure is the median round in bytes per
// time-stamp tick (higher is faster), with the slowest and fastest round beside it. Each
// candidate's answer is checked before timing.
//
// --quick runs every kind of text and every candidate once, on the smallest texts (16 KiB of
// letters, the corpus, as many random bytes), in one short round: to see in a second that the
// program makes its texts and patterns and that every candidate answers -1, not to time.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "driver/fixture.h"
#include "peers/floor_race.h"
#include "peers/peers.h"

namespace {

constexpr RaceLength kRaceLength = {15, 64ull << 20};

void Race(const char* textName, const std::vector<std::uint8_t>& text,
          const std::vector<FloorCandidate>& candidates, const RaceLength& length) {
  std::string lines;
  RaceOnText(lines, textName, text, candidates, length);
  std::fputs(lines.c_str(), stdout);
}

std::int32_t CallMemchr(std::int32_t, const std::uint8_t* text, std::uint32_t n,
                        const std::uint8_t* pattern, std::uint32_t) {
  const void* found = std::memchr(text, pattern[0], n);
  return found == nullptr
             ? -1
             : static_cast<std::int32_t>(static_cast<const std::uint8_t*>(found) - text);
}

std::int32_t NaiveSearch(const std::vector<std::uint8_t>& text,
                         const std::vector<std::uint8_t>& pattern) {
  const auto at = std::search(text.begin(), text.end(), pattern.begin(), pattern.end());
  return at == text.end() ? -1 : static_cast<std::int32_t>(at - text.begin());
}

std::uint32_t NextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

std::vector<std::uint8_t> RandomText(std::uint32_t n, std::uint32_t alphabet, std::uint8_t first,
                                     std::uint32_t& state) {
  std::vector<std::uint8_t> text(n);
  for (std::uint8_t& byte : text)
    byte = static_cast<std::uint8_t>(first + NextRandom(state) % alphabet);
  return text;
}

// Changes of one byte AbsentPattern tries before it gives up. On the texts here a pattern of
// four or more bytes occurs nowhere after a few; only a text of too few different bytes, or
// numbers that no longer vary, could use them all.
constexpr std::uint32_t kMostChanges = 1000;

// A pattern cut from the text at random with bytes changed to other bytes of the text until it
// occurs nowhere; empty when kMostChanges changes did not get there.
std::vector<std::uint8_t> AbsentPattern(const std::vector<std::uint8_t>& text, std::uint32_t m,
                                        std::uint32_t& state) {
  const auto n = static_cast<std::uint32_t>(text.size());
  const std::uint32_t at = NextRandom(state) % (n - m);
  std::vector<std::uint8_t> pattern(m);
  std::copy_n(text.data() + at, m, pattern.data());
  for (std::uint32_t change = 0; NaiveSearch(text, pattern) >= 0; ++change) {
    if (change == kMostChanges) return {};
    pattern[NextRandom(state) % m] = text[NextRandom(state) % n];
  }
  return pattern;
}

const PeerInfo* PeerNamed(const char* name) {
  for (const PeerInfo& peer : kPeers) {
    if (std::strcmp(peer.name, name) == 0) return &peer;
  }
  std::fprintf(stderr, "bmfloor: no peer named %s\n", name);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc == 2 && std::strcmp(argv[1], "--quick") == 0;
  if (argc > 1 && !quick) {
    std::fprintf(stderr, "usage: bmfloor [--quick]\n");
    return 2;
  }
  const PeerInfo* byteScan = PeerNamed("byte_scan");
  if (byteScan == nullptr) return 1;
  std::vector<const PeerInfo*> filters;
  for (const char* name : {"simd_pair", "simd_pair_avx2"}) {
    const PeerInfo* peer = PeerNamed(name);
    if (peer == nullptr) return 1;
    if (peer->available == nullptr || peer->available()) {
      filters.push_back(peer);
    } else {
      std::printf("%s: not run by this build on this processor (CpuHasAvx2); left out\n", name);
    }
  }
  std::printf("%-8s %9s  %-22s %6s  %s\n", "text", "bytes", "candidate", "B/tick",
              "(slowest .. fastest round)");
  std::uint32_t state = 20261225;
  const RaceLength length = quick ? RaceLength{1, 1u << 16} : kRaceLength;
  const std::vector<std::uint32_t> letterSizes =
      quick ? std::vector<std::uint32_t>{16u << 10}
            : std::vector<std::uint32_t>{16u << 10, 256u << 10, 1u << 20, 64u << 20};
  for (const std::uint32_t n : letterSizes) {
    const std::vector<std::uint8_t> letters = RandomText(n, 26, 'a', state);
    const std::vector<std::uint8_t> hash = {'#'};
    Race("letters", letters, {{"memchr", CallMemchr, hash}, {"byte_scan", byteScan->call, hash}},
         length);
  }
  // The pair filters on bmbench's corpus (the sweep's english text) and on 1 MiB of random
  // bytes (as the sweep's rand256), each beside the floor; and on random bytes as many as the
  // corpus has, where the filter meets almost no candidate in the first-level cache: its loop's
  // own speed there.
  const std::vector<std::uint8_t> english(Corpus, Corpus + kCorpusSize);
  const std::vector<std::uint8_t> bytes = RandomText(1u << 20, 256, 0, state);
  const std::vector<std::uint8_t> fewBytes = RandomText(kCorpusSize, 256, 0, state);
  std::vector<std::pair<const char*, const std::vector<std::uint8_t>*>> texts = {
      {"english", &english}, {"rand256", &fewBytes}};
  if (!quick) texts.emplace_back("rand256", &bytes);
  for (const auto& [textName, text] : texts) {
    std::vector<FloorCandidate> candidates = {{"byte_scan", byteScan->call, {'#'}}};
    for (const std::uint32_t m : {4u, 8u, 16u, 32u}) {
      const std::vector<std::uint8_t> pattern = AbsentPattern(*text, m, state);
      if (pattern.empty()) {
        std::fprintf(stderr, "bmfloor: no pattern of %u bytes absent from %s after %u changes\n", m,
                     textName, kMostChanges);
        return 1;
      }
      for (const PeerInfo* filter : filters) {
        candidates.push_back(
            {std::string(filter->name) + " m=" + std::to_string(m), filter->call, pattern});
      }
    }
    Race(textName, *text, candidates, length);
  }
  return 0;
}
