// Windows backend of guarded_memory.h: one reservation, committed read-write, whose first and
// last pages are then made inaccessible. A touch of either guard page raises an access
// violation, which ends a process that has no handler for it.
#include <cstdlib>

#include "platform/windows_api.h"

#include "platform/guarded_memory.h"

namespace {

std::uint32_t PageSize() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}

void Protect(std::uint8_t* page, std::uint32_t size, DWORD protection) {
  DWORD previous;
  if (!VirtualProtect(page, size, protection, &previous)) std::abort();
}

void MakeInaccessible(std::uint8_t* page, std::uint32_t size) {
  Protect(page, size, PAGE_NOACCESS);
}

}  // namespace

GuardedRegion AllocateGuardedRegion(std::uint32_t minimumSize) {
  const std::uint32_t page = PageSize();
  const std::uint32_t readable = (minimumSize + page - 1) / page * page;
  void* whole =
      VirtualAlloc(nullptr, readable + 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (whole == nullptr) std::abort();
  auto* lowerGuard = static_cast<std::uint8_t*>(whole);
  MakeInaccessible(lowerGuard, page);
  MakeInaccessible(lowerGuard + page + readable, page);
  return GuardedRegion{lowerGuard + page, readable, page};
}

void ReleaseGuardedRegion(GuardedRegion region) {
  // MEM_RELEASE takes the base address VirtualAlloc returned and a size of 0. It fails only
  // for a region this file did not hand out.
  if (!VirtualFree(region.first - PageSize(), 0, MEM_RELEASE)) std::abort();
}

void SetGuardedRegionReadOnly(GuardedRegion region, bool readOnly) {
  Protect(region.first, region.size, readOnly ? PAGE_READONLY : PAGE_READWRITE);
}
