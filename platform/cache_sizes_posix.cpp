// Linux backend of cache_sizes.h: each cache of cpu0 is a folder index0, index1, ... holding its
// level, its type (Data, Instruction, Unified) and its size ("48K").
#include <fstream>
#include <string>

#include "platform/cache_sizes.h"

namespace {

std::string FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// "48K", "1280K", "30M" in bytes; 0 for anything else.
std::uint64_t SizeInBytes(const std::string& text) {
  std::uint64_t value = 0;
  std::size_t at = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
  }
  if (at == 0) return 0;
  const std::string unit = text.substr(at);
  if (unit.empty()) return value;
  if (unit == "K") return value << 10;
  if (unit == "M") return value << 20;
  if (unit == "G") return value << 30;
  return 0;
}

}  // namespace

CacheSizes ReadCacheSizes() {
  CacheSizes sizes;
  // Far more than any processor has; the folders are numbered without gaps.
  for (int index = 0; index < 16; ++index) {
    const std::string folder = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index);
    const std::string level = FirstLine(folder + "/level");
    if (level.empty()) break;
    const std::string type = FirstLine(folder + "/type");
    const std::uint64_t size = SizeInBytes(FirstLine(folder + "/size"));
    if (level == "1" && type == "Data") sizes.level1Data = size;
    if (level == "2" && type != "Instruction") sizes.level2 = size;
    if (level == "3" && type != "Instruction") sizes.level3 = size;
  }
  return sizes;
}
