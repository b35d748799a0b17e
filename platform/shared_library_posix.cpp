#include <dlfcn.h>

#include "platform/shared_library.h"

namespace {

// dlopen searches the library path for a name without '/': "./" makes it the working
// directory's file.
std::string WithDirectory(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

std::string LastError() {
  const char* const error = dlerror();
  std::string line = error == nullptr ? "the library could not be loaded" : error;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

}  // namespace

SharedLibraryOrError OpenSharedLibrary(const std::string& path) {
  // Every symbol bound now, so that a library missing one is refused here and not in a timed
  // call; its symbols kept to itself, so two loaded libraries never bind to each other's.
  void* const handle = dlopen(WithDirectory(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {nullptr, LastError()};
  return {static_cast<SharedLibrary*>(handle), {}};
}

SharedLibraryFunction FindSharedLibraryFunction(SharedLibrary* library, const char* name) {
  // dlsym gives an object pointer; POSIX requires it to convert to a function pointer.
  return reinterpret_cast<SharedLibraryFunction>(dlsym(library, name));
}

void CloseSharedLibrary(SharedLibrary* library) { dlclose(library); }
