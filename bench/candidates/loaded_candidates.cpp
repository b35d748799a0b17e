#include "bench/candidates/loaded_candidates.h"

#include <benchmark/benchmark.h>
#include <bmcompare/candidate.h>

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "bench/common/escape.h"
#include "bench/common/read_file.h"
#include "bench/common/refusal.h"
#include "bench/common/sha256.h"
#include "bench/record/record_keys.h"
#include "platform/shared_library.h"

namespace {

constexpr char kPrebuiltSuffix[] = "_prebuilt";
// No file holds a search this large; the bound only keeps a wrong name (a disk image) from
// being read whole.
constexpr std::uint64_t kLargestLibrary = std::uint64_t{1} << 30;

// Every library loaded, for the life of the process: the rows' names point into it, and a
// deque never moves what it holds. The libraries are never unloaded.
std::deque<LoadedSearcher>& Loaded() {
  static std::deque<LoadedSearcher> loaded;
  return loaded;
}

}  // namespace

const std::deque<LoadedSearcher>& LoadedSearchers() { return Loaded(); }

void RecordProof(std::size_t library, std::string verdict, std::string fault) {
  LoadedSearcher& loaded = Loaded().at(library);
  loaded.proof = std::move(verdict);
  loaded.fault = std::move(fault);
}

namespace {

// The calls through the library's pointers, its LoadedSearcher the owner.
std::int32_t SearchLoaded(const void* owner, const void*, const std::uint8_t* text, std::uint32_t n,
                          const std::uint8_t* pattern, std::uint32_t m) {
  return static_cast<const LoadedSearcher*>(owner)->search(text, n, pattern, m);
}
void* PrepareLoaded(const void* owner, const std::uint8_t* pattern, std::uint32_t m) {
  return static_cast<const LoadedSearcher*>(owner)->prepare(pattern, m);
}
std::int32_t SearchLoadedPrepared(const void* owner, const void* prepared, const std::uint8_t* text,
                                  std::uint32_t n, const std::uint8_t*, std::uint32_t) {
  return static_cast<const LoadedSearcher*>(owner)->searchPrepared(prepared, text, n);
}
void ReleaseLoaded(const void* owner, void* prepared) {
  static_cast<const LoadedSearcher*>(owner)->release(prepared);
}

template <typename Function>
Function Find(SharedLibrary* library, const char* name) {
  return reinterpret_cast<Function>(FindSharedLibraryFunction(library, name));
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_.:+-").find(c) != std::string_view::npos;
}

// The file's name without its folder, without everything from its first dot, without a
// leading "lib".
std::string NameFromPath(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  if (name.size() > 3 && name.compare(0, 3, "lib") == 0) name.erase(0, 3);
  return name;
}

// Refuses `name` as a row's name beside `candidates`: `named` says whose name it is, the reason
// follows.
void CheckName(const std::string& name, const std::string& named,
               const std::vector<Candidate>& candidates) {
  if (name.empty()) throw Refusal(named + " is empty");
  if (name.size() > kLongestCandidateName) {
    throw Refusal(named + " is longer than " + std::to_string(kLongestCandidateName) +
                  " characters");
  }
  for (const char c : name) {
    if (!IsNameCharacter(c)) {
      throw Refusal(named + " holds a character other than a letter, a digit, _ . : + -");
    }
  }
  for (const Candidate& candidate : candidates) {
    if (name == candidate.name) throw Refusal(named + " is already a candidate's name");
  }
}

// The library opened by Load, closed again when one of its checks refuses it.
class OpenedLibrary {
 public:
  explicit OpenedLibrary(SharedLibrary* library) : library_(library) {}
  OpenedLibrary(const OpenedLibrary&) = delete;
  OpenedLibrary& operator=(const OpenedLibrary&) = delete;
  ~OpenedLibrary() {
    if (library_ != nullptr) CloseSharedLibrary(library_);
  }
  SharedLibrary* get() const { return library_; }
  // Every check passed: the library stays loaded for the life of the process.
  void Keep() { library_ = nullptr; }

 private:
  SharedLibrary* library_;
};

// Loads one library as a candidate beside `candidates`, or refuses it (Refusal).
LoadedSearcher Load(const std::string& path, const std::vector<Candidate>& candidates) {
  // Quoted as ReadBytes quotes it, piece by piece (GCC 12's false -Wrestrict on "'" + string).
  std::string named = "candidate library '";
  named += path;
  named += '\'';
  LoadedSearcher loaded;
  std::vector<std::uint8_t> bytes;
  ReadBytes(path, "candidate library", kLargestLibrary, "bmcompare's bound on a library", bytes);
  loaded.path = path;
  loaded.bytes = bytes.size();
  loaded.sha256 = Sha256Hex(bytes);

  const SharedLibraryOrError opened = OpenSharedLibrary(path);
  if (opened.library == nullptr) throw Refusal(named + " does not load: " + opened.error);
  OpenedLibrary library(opened.library);

  const auto version =
      Find<bmcompare_interface_version_function>(library.get(), "bmcompare_interface_version");
  const std::uint32_t interface = version == nullptr ? 1 : version();
  if (interface != BMCOMPARE_INTERFACE_VERSION) {
    throw Refusal(named + " is written for interface version " + std::to_string(interface) +
                  "; this bmcompare knows version " + std::to_string(BMCOMPARE_INTERFACE_VERSION));
  }
  loaded.search = Find<bmcompare_search_function>(library.get(), "bmcompare_search");
  if (loaded.search == nullptr) throw Refusal(named + " exports no bmcompare_search");

  loaded.prepare = Find<bmcompare_prepare_function>(library.get(), "bmcompare_prepare");
  loaded.searchPrepared =
      Find<bmcompare_search_prepared_function>(library.get(), "bmcompare_search_prepared");
  loaded.release = Find<bmcompare_release_function>(library.get(), "bmcompare_release");
  const int prepared = (loaded.prepare != nullptr) + (loaded.searchPrepared != nullptr) +
                       (loaded.release != nullptr);
  if (prepared != 0 && prepared != 3) {
    throw Refusal(named +
                  " exports only part of bmcompare_prepare, bmcompare_search_prepared and "
                  "bmcompare_release: all three or none");
  }

  const auto shortest =
      Find<bmcompare_shortest_pattern_function>(library.get(), "bmcompare_shortest_pattern");
  loaded.shortestPattern = shortest == nullptr ? 1 : shortest();
  if (loaded.shortestPattern == 0) {
    throw Refusal(named + " gives a shortest pattern of 0; a pattern has at least 1 byte");
  }

  const auto ownName = Find<bmcompare_name_function>(library.get(), "bmcompare_name");
  const char* const given = ownName == nullptr ? nullptr : ownName();
  loaded.name = given == nullptr ? NameFromPath(path) : given;
  const std::string source = given == nullptr ? "from its file name" : "from bmcompare_name";
  CheckName(loaded.name, named + ": the name '" + loaded.name + "' " + source, candidates);
  if (prepared == 3) {
    loaded.prebuiltName = loaded.name + kPrebuiltSuffix;
    CheckName(loaded.prebuiltName,
              named + ": the name '" + loaded.prebuiltName + "' of its prepared form", candidates);
  }
  library.Keep();
  return loaded;
}

}  // namespace

void AddLoadedCandidates(const std::vector<std::string>& paths,
                         std::vector<Candidate>& candidates) {
  std::vector<Candidate> all = candidates;
  for (const std::string& path : paths) {
    LoadedSearcher& kept = Loaded().emplace_back(Load(path, all));
    const auto row = [&all, &kept](const std::string& name, const RuntimeSearcher& calls) {
      all.push_back({name.c_str(),
                     CandidateKind::kLoaded,
                     nullptr,
                     kept.shortestPattern,
                     SearchAnswer::kSearchResult,
                     std::nullopt,
                     &ThroughPointers,
                     {},
                     &calls});
    };
    kept.plain = {nullptr, &SearchLoaded, nullptr, &kept, false, &kept.fault, kept.name.c_str()};
    row(kept.name, kept.plain);
    if (!kept.prebuiltName.empty()) {
      kept.prebuilt = {&PrepareLoaded, &SearchLoadedPrepared, &ReleaseLoaded,           &kept,
                       true,           &kept.fault,           kept.prebuiltName.c_str()};
      row(kept.prebuiltName, kept.prebuilt);
    }
  }
  candidates = std::move(all);
}

void AddLoadedContext() {
  for (const LoadedSearcher& loaded : Loaded()) {
    for (const std::string& name : {loaded.name, loaded.prebuiltName}) {
      if (name.empty()) continue;
      benchmark::AddCustomContext(RecordKey(kContextLoadedFile, name), CLiteral(loaded.path));
      benchmark::AddCustomContext(RecordKey(kContextLoadedBytes, name),
                                  std::to_string(loaded.bytes));
      benchmark::AddCustomContext(RecordKey(kContextLoadedSha256, name), loaded.sha256);
      if (!loaded.proof.empty()) {
        benchmark::AddCustomContext(RecordKey(kContextLoadedProof, name), loaded.proof);
      }
    }
  }
}

const char* LoadedCandidateUsage() {
  return "  --candidate FILE     also time the searcher in the library FILE (repeatable),\n"
         "                       written to include/bmcompare/candidate.h\n"
         "                       (docs/own-searcher.md). Loading a library runs its code:\n"
         "                       name only files you trust. FILE is that file; a bare\n"
         "                       name is taken in the working directory, never searched\n"
         "                       for on the library path.\n";
}
