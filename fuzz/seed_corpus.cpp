// Writes the fuzzer's seed corpus: one input file per row of the shared case table, so the
// fuzzer starts from every case the tests know and mutates from there.
//   seed_corpus <directory>
// The directory must exist. Each row is checked to decode back to itself, so a change of the
// input layout cannot leave the seeds meaning something else.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/search_input.h"
#include "tests/support/search_support.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_corpus <directory>\n");
    return 2;
  }
  const std::string directory = argv[1];
  std::uint32_t row = 0;
  for (const SearchCase& c : kSearchCases) {
    const std::vector<std::uint8_t> input =
        EncodeSearchInput(Bytes(c.text), Bytes(c.pattern), c.start);
    const SearchInput decoded = DecodeSearchInput(input);
    if (!std::equal(decoded.text.begin(), decoded.text.end(), Bytes(c.text).begin(),
                    Bytes(c.text).end()) ||
        !std::equal(decoded.pattern.begin(), decoded.pattern.end(), Bytes(c.pattern).begin(),
                    Bytes(c.pattern).end()) ||
        decoded.start != c.start) {
      std::fprintf(stderr, "seed_corpus: case row %u does not decode back to itself\n", row);
      return 1;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/case-%03u", row);
    std::ofstream file(directory + name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(input.data()),
               static_cast<std::streamsize>(input.size()));
    if (!file) {
      std::fprintf(stderr, "seed_corpus: cannot write %s%s\n", directory.c_str(), name);
      return 1;
    }
    ++row;
  }
  return 0;
}
