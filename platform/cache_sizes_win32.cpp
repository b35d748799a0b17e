// Windows backend of cache_sizes.h: GetLogicalProcessorInformation lists every cache with its
// level, type and size, once per group of processors that shares it; the first of each level is
// the first processor's.
#include "platform/windows_api.h"

#include <vector>

#include "platform/cache_sizes.h"

CacheSizes ReadCacheSizes() {
  CacheSizes sizes;
  DWORD bytes = 0;
  GetLogicalProcessorInformation(nullptr, &bytes);
  if (bytes == 0) return sizes;
  std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries(
      bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) + 1);
  if (!GetLogicalProcessorInformation(entries.data(), &bytes)) return sizes;
  entries.resize(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
  for (const SYSTEM_LOGICAL_PROCESSOR_INFORMATION& entry : entries) {
    if (entry.Relationship != RelationCache) continue;
    const CACHE_DESCRIPTOR& cache = entry.Cache;
    std::uint64_t* slot = nullptr;
    if (cache.Level == 1 && cache.Type == CacheData) slot = &sizes.level1Data;
    if (cache.Level == 2 && cache.Type != CacheInstruction) slot = &sizes.level2;
    if (cache.Level == 3 && cache.Type != CacheInstruction) slot = &sizes.level3;
    if (slot != nullptr && *slot == 0) *slot = cache.Size;
  }
  return sizes;
}
