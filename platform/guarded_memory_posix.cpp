#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/guarded_memory.h"

namespace {

std::uint32_t PageSize() { return static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

GuardedRegion AllocateGuardedRegion(std::uint32_t minimumSize) {
  const std::uint32_t page = PageSize();
  const std::uint32_t readable = (minimumSize + page - 1) / page * page;
  void* whole = mmap(nullptr, readable + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (whole == MAP_FAILED) std::abort();
  auto* first = static_cast<std::uint8_t*>(whole) + page;
  if (mprotect(first, readable, PROT_READ | PROT_WRITE) != 0) std::abort();
  return GuardedRegion{first, readable, page};
}

void ReleaseGuardedRegion(GuardedRegion region) {
  const std::uint32_t page = PageSize();
  munmap(region.first - page, region.size + 2 * page);
}

void SetGuardedRegionReadOnly(GuardedRegion region, bool readOnly) {
  if (mprotect(region.first, region.size, readOnly ? PROT_READ : PROT_READ | PROT_WRITE) != 0) {
    std::abort();
  }
}
