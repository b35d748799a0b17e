// Libraries loaded into the process at run time, by the file the user named.
//
// Loading a library runs its code (its initialisers, and on Windows its DllMain): only a file
// the user asked for is ever loaded. No search: a path with a directory part is that file, and a
// bare name is the file of that name in the working directory, never one found on the system's
// library path (LD_LIBRARY_PATH, the cache of ld.so, PATH, the program's own folder, ...).
// POSIX: dlopen of the path, "./" put in front of a bare name. Windows: the path, taken as UTF-8,
// made a full UTF-16 path and loaded with LoadLibraryExW and the flags
// LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32, so that the file is the one
// named and the libraries it needs come from its own folder or System32 alone.
//
// A library stays loaded until CloseSharedLibrary; nothing is unloaded behind the caller's back.
#pragma once

#include <string>

// A loaded library; only this interface looks inside.
struct SharedLibrary;

// An exported function's address, cast by the caller to the function's real type.
using SharedLibraryFunction = void (*)();

struct SharedLibraryOrError {
  SharedLibrary* library = nullptr;  // null on failure
  std::string error;                 // on failure, the system's reason in one line
};

// Loads the library in the file at `path`, a UTF-8 path.
SharedLibraryOrError OpenSharedLibrary(const std::string& path);

// The function the library exports under `name`, or null when it exports none.
SharedLibraryFunction FindSharedLibraryFunction(SharedLibrary* library, const char* name);

// Unloads the library. Every address found in it is invalid afterwards.
void CloseSharedLibrary(SharedLibrary* library);
