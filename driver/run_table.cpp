#include "driver/run_table.h"

#include "console/console.h"

namespace {

// The last run of each of the first three blocks leaves an empty line after it.
constexpr auto kLineEnd = PaddedText(" \r\n");
constexpr auto kBlockEnd = PaddedText(" \r\n\r\n");

}  // namespace

constexpr Run RunTable[] = {
    {"BMBinS (BM Wrenk -> Beginning of the Buffer): ", kLineEnd.data(), Routine::BMBinS, 1},
    {"BMB2   (BM Talq  -> Beginning of the Buffer): ", kLineEnd.data(), Routine::BMB2, 1},
    {"BMDor  (BM Dorvex-> Beginning of the Buffer): ", kLineEnd.data(), Routine::BMDor, 1},
    {"BMFen  (BM Fenro -> Beginning of the Buffer): ", kBlockEnd.data(), Routine::BMFen, 1},
    {"BMBinS (BM Wrenk -> Middle of the Buffer): ", kLineEnd.data(), Routine::BMBinS, 2},
    {"BMB2   (BM Talq  -> Middle of the Buffer): ", kLineEnd.data(), Routine::BMB2, 2},
    {"BMDor  (BM Dorvex-> Middle of the Buffer): ", kLineEnd.data(), Routine::BMDor, 2},
    {"BMFen  (BM Fenro -> Middle of the Buffer): ", kBlockEnd.data(), Routine::BMFen, 2},
    {"BMBinS (BM Wrenk -> End of the Buffer): ", kLineEnd.data(), Routine::BMBinS, 3},
    {"BMB2   (BM Talq  -> End of the Buffer): ", kLineEnd.data(), Routine::BMB2, 3},
    {"BMDor  (BM Dorvex-> End of the Buffer): ", kLineEnd.data(), Routine::BMDor, 3},
    {"BMFen  (BM Fenro -> End of the Buffer): ", kBlockEnd.data(), Routine::BMFen, 3},
    {"BMBinS (BM Wrenk -> Not found): ", kLineEnd.data(), Routine::BMBinS, 4},
    {"BMB2   (BM Talq  -> Not found): ", kLineEnd.data(), Routine::BMB2, 4},
    {"BMDor  (BM Dorvex-> Not found): ", kLineEnd.data(), Routine::BMDor, 4},
    {"BMFen  (BM Fenro -> Not found): ", kLineEnd.data(), Routine::BMFen, 4},
};

const std::int32_t kRunCount = sizeof RunTable / sizeof RunTable[0];

// Every label must leave room for its NUL and the bytes TextLength may read after it.
static_assert([] {
  for (const Run& run : RunTable) {
    std::uint32_t length = 0;
    while (run.label[length] != '\0') ++length;
    if (length + 1 + kTextTail > sizeof run.label) return false;
  }
  return true;
}());
