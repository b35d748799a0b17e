// bmfloor: the byte-scan floor against the C library's memchr, and the vector pair filters
// against the floor, side by side in one process. A benchmark, not a test: it checks no time.
//
//   taskset -c N build/<preset>/peers/bmfloor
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
          const std::vector<FloorCandidate>& candidates) {
  std::string lines;
  RaceOnText(lines, textName, text, candidates, kRaceLength);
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

// A pattern cut from the text at random with bytes changed to other bytes of the text until it
// occurs nowhere.
std::vector<std::uint8_t> AbsentPattern(const std::vector<std::uint8_t>& text, std::uint32_t m,
                                        std::uint32_t& state) {
  const auto n = static_cast<std::uint32_t>(text.size());
  const std::uint32_t at = NextRandom(state) % (n - m);
  std::vector<std::uint8_t> pattern(m);
  std::copy_n(text.data() + at, m, pattern.data());
  while (NaiveSearch(text, pattern) >= 0)
    pattern[NextRandom(state) % m] = text[NextRandom(state) % n];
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

int main() {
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
  for (const std::uint32_t n : {16u << 10, 256u << 10, 1u << 20, 64u << 20}) {
    const std::vector<std::uint8_t> letters = RandomText(n, 26, 'a', state);
    const std::vector<std::uint8_t> hash = {'#'};
    Race("letters", letters, {{"memchr", CallMemchr, hash}, {"byte_scan", byteScan->call, hash}});
  }
  // The pair filters on bmbench's corpus (the sweep's english text) and on 1 MiB of random
  // bytes (as the sweep's rand256), each beside the floor; and on random bytes as many as the
  // corpus has, where the filter meets almost no candidate in the first-level cache: its loop's
  // own speed there.
  const std::vector<std::uint8_t> english(Corpus, Corpus + kCorpusSize);
  const std::vector<std::uint8_t> bytes = RandomText(1u << 20, 256, 0, state);
  const std::vector<std::uint8_t> fewBytes = RandomText(kCorpusSize, 256, 0, state);
  for (const auto& [textName, text] :
       {std::pair{"english", &english}, std::pair{"rand256", &fewBytes},
        std::pair{"rand256", &bytes}}) {
    std::vector<FloorCandidate> candidates = {{"byte_scan", byteScan->call, {'#'}}};
    for (const std::uint32_t m : {4u, 8u, 16u, 32u}) {
      const std::vector<std::uint8_t> pattern = AbsentPattern(*text, m, state);
      for (const PeerInfo* filter : filters) {
        candidates.push_back(
            {std::string(filter->name) + " m=" + std::to_string(m), filter->call, pattern});
      }
    }
    Race(textName, *text, candidates);
  }
  return 0;
}
