#include <string>

#include "platform/shared_library.h"
#include "platform/windows_api.h"
#include "platform/windows_text.h"

namespace {

// A full path, relative ones taken from the working directory. LoadLibraryExW would add ".dll"
// to a last part without a dot, and so load a file not named: a trailing dot stops that.
std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  const std::size_t lastPart = full.find_last_of(L"\\/");
  if (full.find(L'.', lastPart == std::wstring::npos ? 0 : lastPart) == std::wstring::npos) {
    full += L'.';
  }
  return full;
}

}  // namespace

SharedLibraryOrError OpenSharedLibrary(const std::string& path) {
  const std::wstring wide = Utf16(path);
  if (wide.empty()) return {nullptr, "the path is not UTF-8"};
  const std::wstring full = FullPath(wide);
  if (full.empty()) return {nullptr, ErrorText(GetLastError())};
  // No message box for a file the system cannot read; the failure comes back as an error.
  DWORD previousMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
  const HMODULE module = LoadLibraryExW(
      full.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  const DWORD error = GetLastError();
  SetThreadErrorMode(previousMode, nullptr);
  if (module == nullptr) return {nullptr, ErrorText(error)};
  return {reinterpret_cast<SharedLibrary*>(module), {}};
}

SharedLibraryFunction FindSharedLibraryFunction(SharedLibrary* library, const char* name) {
  return reinterpret_cast<SharedLibraryFunction>(
      GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void CloseSharedLibrary(SharedLibrary* library) { FreeLibrary(reinterpret_cast<HMODULE>(library)); }
