#include <string>

#include "platform/shared_library.h"
#include "platform/windows_api.h"

namespace {

// Fails (returns an empty string) on bytes that are not UTF-8.
std::wstring Utf16(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int wide =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring converted(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, converted.data(), wide);
  return converted;
}

std::string Utf8(const wchar_t* utf16, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, utf16, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16, length, converted.data(), size, nullptr, nullptr);
  return converted;
}

// The system's text for the error, on one line, without the trailing line end; its
// placeholder for the file's name ("%1") says "the file".
std::string ErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length == 0 ? std::string() : Utf8(buffer, static_cast<int>(length));
  LocalFree(buffer);
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1")) {
    text.replace(at, 2, "the file");
  }
  const std::string code = "error " + std::to_string(error);
  return text.empty() ? code : text + " (" + code + ")";
}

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
