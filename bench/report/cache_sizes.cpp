#include "bench/report/cache_sizes.h"

#include <benchmark/benchmark.h>

CacheSizes ReadCacheSizes() {
  CacheSizes sizes;
  for (const benchmark::CPUInfo::CacheInfo& cache : benchmark::CPUInfo::Get().caches) {
    const auto bytes = static_cast<std::uint64_t>(cache.size > 0 ? cache.size : 0);
    if (cache.level == 1 && cache.type == "Data") sizes.level1Data = bytes;
    // A unified level 2 or 3, or a data cache there; never an instruction cache.
    if (cache.level == 2 && cache.type != "Instruction") sizes.level2 = bytes;
    if (cache.level == 3 && cache.type != "Instruction") sizes.level3 = bytes;
  }
  return sizes;
}
