// The sizes of the processor's data caches, so that a measurement across text sizes can say
// which level each text fits in: as Google Benchmark reads them for the result file's own
// "caches" (benchmark::CPUInfo: sysfs's /sys/devices/system/cpu/cpu0/cache on Linux,
// GetLogicalProcessorInformation on Windows, which Wine answers too). Both describe the caches
// of the first processor; on a machine whose cores differ (performance and efficiency cores)
// the others' may differ.
#pragma once

#include <cstdint>

struct CacheSizes {
  // Bytes; 0 where the system does not say (no such level, or no sysfs in a container).
  std::uint64_t level1Data = 0;
  std::uint64_t level2 = 0;
  std::uint64_t level3 = 0;
};

CacheSizes ReadCacheSizes();
