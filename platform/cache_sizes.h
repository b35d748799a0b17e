// The sizes of the processor's data caches as the operating system reports them, so that a
// measurement across text sizes can say which level each text fits in. Linux: sysfs
// (/sys/devices/system/cpu/cpu0/cache); Windows: GetLogicalProcessorInformation. Both describe
// the caches of the first processor; on a machine whose cores differ (performance and
// efficiency cores) the others' may differ.
#pragma once

#include <cstdint>

struct CacheSizes {
  // Bytes; 0 where the system does not say (no such level, or no sysfs in a container).
  std::uint64_t level1Data = 0;
  std::uint64_t level2 = 0;
  std::uint64_t level3 = 0;
};

CacheSizes ReadCacheSizes();
