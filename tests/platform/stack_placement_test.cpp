// The stack placement the measurements run at: a local's address modulo 4 KiB depends on the
// offset asked for alone, not on how deep the caller's stack already is.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/stack_placement.h"

namespace {

struct Placement {
  std::uint32_t offset;
  std::uintptr_t localModulo;  // where a local of the body stands, modulo the period
};

// Out of line, so that its frame, and the local in it, stand below the placed stack pointer by
// the same distance at every call.
[[gnu::noinline]] void RecordLocal(void* context) {
  volatile char local = 0;
  auto& placement = *static_cast<Placement*>(context);
  placement.localModulo = reinterpret_cast<std::uintptr_t>(&local) % kStackPlacementPeriod;
  local = 1;
}

// Calls RunWithStackAt from `depth` frames further down, each frame holding a block of a size
// that is no multiple of 16, so that every depth starts from another place modulo 4 KiB.
[[gnu::noinline]] std::uintptr_t PlacedFrom(std::uint32_t depth, std::uint32_t offset) {
  if (depth == 0) {
    Placement placement{offset, kStackPlacementPeriod};
    RunWithStackAt(offset, &RecordLocal, &placement);
    return placement.localModulo;
  }
  volatile char block[1000] = {};
  block[depth % sizeof block] = 1;
  const std::uintptr_t placed = PlacedFrom(depth - 1, offset);
  // Read after the call (block[0] is still 0), so the block and this frame stay through it.
  return placed + static_cast<std::uintptr_t>(block[0]);
}

TEST(StackPlacement, PutsALocalAtTheSamePlaceModulo4KiBFromEveryCallDepth) {
  for (const std::uint32_t offset : {0u, 16u, 1040u, 4080u}) {
    const std::uintptr_t shallow = PlacedFrom(0, offset);
    ASSERT_LT(shallow, kStackPlacementPeriod);
    for (const std::uint32_t depth : {1u, 2u, 3u, 7u}) {
      EXPECT_EQ(PlacedFrom(depth, offset), shallow) << "offset " << offset << ", depth " << depth;
    }
  }
  // Another offset, another place: by the same distance, in steps of 16 bytes.
  EXPECT_EQ(
      (PlacedFrom(0, 1040) - PlacedFrom(0, 16) + kStackPlacementPeriod) % kStackPlacementPeriod,
      1024u);
}

}  // namespace
