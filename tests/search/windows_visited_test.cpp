// The windows counter bmcompare shows beside the textbook searches and the skip chains: for each
// peer that makes a rule's moves, the windows of that rule's chain up to the occurrence, on small
// texts where the two rules visit different numbers of windows. Read through the peers' own
// rows, so a row that names the other rule, or a count of the other rule, fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "peers/peers.h"
#include "peers/windows_visited.h"
#include "tests/support/search_support.h"

namespace {

struct WindowsCase {
  std::string_view text;
  std::string_view pattern;
  std::int32_t found;  // the search's answer, where both rules stop
  std::uint64_t horspoolWindows;
  std::uint64_t quickSearchWindows;
};

// Horspool moves by the window's last byte, Quick Search by the byte past it.
constexpr WindowsCase kWindowsCases[] = {
    // Absent bytes: Horspool moves m, Quick Search m+1 (0, 3, 6 against 0, 4).
    {"xxxxxxxxxx", "abc", -1, 3, 2},
    // The count stops at the occurrence, not at the text's end (0, 3, 6, 8 against 0, 4, 8).
    {"xxxxxxxxabcxxxxxx", "abc", 8, 4, 3},
    // 'c' is the pattern's last byte: Horspool moves past it by 3, Quick Search by 1, and stops
    // at the last window, which has no byte past it (0, 3 against 0 to 5).
    {"cccccccc", "abc", -1, 2, 6},
    // Horspool moves 1 by 'a', Quick Search 2 (0 to 6 against 0, 2, 4, 6).
    {"aaaaaaaa", "ab", -1, 7, 4},
    // One window, and none.
    {"abc", "abc", 0, 1, 1},
    {"ab", "abc", -1, 0, 0},
};

// The peers whose counts the cases give, by the textbook rule each is named after.
struct CountedPeer {
  const char* name;
  std::uint64_t WindowsCase::*windows;
};

constexpr CountedPeer kCountedPeers[] = {
    {"horspool", &WindowsCase::horspoolWindows},
    {"skip_chain_horspool", &WindowsCase::horspoolWindows},
    {"quick_search", &WindowsCase::quickSearchWindows},
    {"skip_chain_quick_search", &WindowsCase::quickSearchWindows},
};

const PeerInfo& PeerNamed(std::string_view name) {
  for (const PeerInfo& peer : kPeers) {
    if (peer.name == name) return peer;
  }
  std::fprintf(stderr, "no peer is named %.*s\n", static_cast<int>(name.size()), name.data());
  std::abort();
}

TEST(WindowsVisited, CountsTheWindowsOfEachPeersOwnRule) {
  for (const CountedPeer& counted : kCountedPeers) {
    const PeerInfo& peer = PeerNamed(counted.name);
    ASSERT_TRUE(peer.moves.has_value()) << peer.name << " has no rule to count by";
    for (const WindowsCase& c : kWindowsCases) {
      const auto text = Bytes(c.text);
      const auto pattern = Bytes(c.pattern);
      ASSERT_EQ(NaiveSearch(text, pattern, 0), c.found) << "text \"" << c.text << "\"";
      EXPECT_EQ(WindowsVisited(*peer.moves, text.data(), static_cast<std::uint32_t>(text.size()),
                               pattern.data(), static_cast<std::uint32_t>(pattern.size()), c.found),
                c.*counted.windows)
          << peer.name << " on text \"" << c.text << "\" pattern \"" << c.pattern << "\"";
    }
  }
}

}  // namespace
