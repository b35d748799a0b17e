#include "bench/loaded_candidates.h"

#include <benchmark/benchmark.h>
#include <bmcompare/candidate.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>

#include "bench/escape.h"
#include "bench/sha256.h"
#include "bench/sweep_cell.h"
#include "bench/timed_call.h"
#include "bench/workload.h"
#include "platform/shared_library.h"

namespace {

constexpr char kPrebuiltSuffix[] = "_prebuilt";
// No file holds a search this large; the bound only keeps a wrong name (a disk image) from
// being read whole.
constexpr std::uint64_t kLargestLibrary = std::uint64_t{1} << 30;

struct LoadedSearcher {
  std::string name;
  std::string prebuiltName;  // empty without the prepared form
  std::string path;
  std::uint64_t bytes = 0;
  std::string sha256;
  std::uint32_t shortestPattern = 1;
  bmcompare_search_function search = nullptr;
  bmcompare_prepare_function prepare = nullptr;
  bmcompare_search_prepared_function searchPrepared = nullptr;
  bmcompare_release_function release = nullptr;
};

// Every library loaded, for the life of the process: the rows' names point into it, and a
// deque never moves what it holds. The libraries are never unloaded.
std::deque<LoadedSearcher>& Loaded() {
  static std::deque<LoadedSearcher> loaded;
  return loaded;
}

// The timers get the row's name alone (candidates.h): the searcher is found by it, outside the
// timing.
const LoadedSearcher& LoadedNamed(std::string_view name) {
  for (const LoadedSearcher& loaded : Loaded()) {
    if (name == loaded.name || name == loaded.prebuiltName) return loaded;
  }
  throw std::logic_error("bmcompare: no loaded candidate is named '" + std::string(name) + "'");
}

void TimeLoaded(benchmark::State& state, const Workload& workload, const char* candidateName) {
  const bmcompare_search_function search = LoadedNamed(candidateName).search;
  Stage(workload);
  const std::uint8_t* const text = workload.text;
  const std::uint32_t n = workload.n;
  const std::uint8_t* const pattern = workload.patternSlot;
  const std::uint32_t m = workload.m;
  CheckAndTime(state, workload, candidateName, [=] { return search(text, n, pattern, m); });
}

void TimeLoadedPrebuilt(benchmark::State& state, const Workload& workload,
                        const char* candidateName) {
  const LoadedSearcher& loaded = LoadedNamed(candidateName);
  Stage(workload);
  void* const prepared = loaded.prepare(workload.patternSlot, workload.m);
  if (prepared == nullptr) {
    state.SkipWithError(
        (std::string(candidateName) + " in " + workload.name + ": bmcompare_prepare returned null")
            .c_str());
    return;
  }
  const bmcompare_search_prepared_function search = loaded.searchPrepared;
  const std::uint8_t* const text = workload.text;
  const std::uint32_t n = workload.n;
  CheckAndTime(state, workload, candidateName, [=] { return search(prepared, text, n); });
  loaded.release(prepared);
}

void SweepLoaded(benchmark::State& state, const SweepCell& cell, const char* candidateName) {
  const bmcompare_search_function search = LoadedNamed(candidateName).search;
  const std::uint8_t* const text = cell.text->block.data();
  const std::uint32_t n = cell.text->n;
  const std::uint8_t* const pattern = text + n;
  const std::uint32_t m = cell.m;
  TimeSweepCell(state, cell, candidateName,
                [=](std::size_t) { return [=] { return search(text, n, pattern, m); }; });
}

// Prepared once per pattern, on the pattern's own bytes, before any timing.
void SweepLoadedPrebuilt(benchmark::State& state, const SweepCell& cell,
                         const char* candidateName) {
  const LoadedSearcher& loaded = LoadedNamed(candidateName);
  std::vector<void*> states;
  for (std::size_t k = 0; k < cell.patterns.size(); ++k) {
    const std::string& bytes = cell.patterns[k].bytes;
    void* const prepared = loaded.prepare(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          static_cast<std::uint32_t>(bytes.size()));
    if (prepared == nullptr) {
      for (void* made : states) loaded.release(made);
      state.SkipWithError((std::string(candidateName) + " in " + cell.family + ", m " +
                           std::to_string(cell.m) + ", " + PatternSetName(cell.set) + " pattern " +
                           std::to_string(k) + ": bmcompare_prepare returned null")
                              .c_str());
      return;
    }
    states.push_back(prepared);
  }
  const bmcompare_search_prepared_function search = loaded.searchPrepared;
  const std::uint8_t* const text = cell.text->block.data();
  const std::uint32_t n = cell.text->n;
  TimeSweepCell(state, cell, candidateName, [&](std::size_t k) {
    const void* const prepared = states[k];
    return [=] { return search(prepared, text, n); };
  });
  for (void* made : states) loaded.release(made);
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

// Why `name` cannot be a row's name beside `candidates`, or an empty string.
std::string NameProblem(const std::string& name, const std::vector<Candidate>& candidates) {
  if (name.empty()) return "is empty";
  if (name.size() > kLongestCandidateName) {
    return "is longer than " + std::to_string(kLongestCandidateName) + " characters";
  }
  for (const char c : name) {
    if (!IsNameCharacter(c)) return "holds a character other than a letter, a digit, _ . : + -";
  }
  for (const Candidate& candidate : candidates) {
    if (name == candidate.name) return "is already a candidate's name";
  }
  return {};
}

// Loads one library into `loaded`, or says why not.
std::string Load(const std::string& path, const std::vector<Candidate>& candidates,
                 LoadedSearcher& loaded) {
  // Quoted as ReadBytes quotes it, piece by piece (GCC 12's false -Wrestrict on "'" + string).
  std::string named = "candidate library '";
  named += path;
  named += '\'';
  std::vector<std::uint8_t> bytes;
  const std::string problem = ReadBytes(path, "candidate library", kLargestLibrary,
                                        "bmcompare's bound on a library", bytes);
  if (!problem.empty()) return problem;
  loaded.path = path;
  loaded.bytes = bytes.size();
  loaded.sha256 = Sha256Hex(bytes);

  const SharedLibraryOrError opened = OpenSharedLibrary(path);
  if (opened.library == nullptr) return named + " does not load: " + opened.error;
  SharedLibrary* const library = opened.library;
  const auto refuse = [library](std::string reason) {
    CloseSharedLibrary(library);
    return reason;
  };

  const auto version =
      Find<bmcompare_interface_version_function>(library, "bmcompare_interface_version");
  const std::uint32_t interface = version == nullptr ? 1 : version();
  if (interface != BMCOMPARE_INTERFACE_VERSION) {
    return refuse(named + " is written for interface version " + std::to_string(interface) +
                  "; this bmcompare knows version " + std::to_string(BMCOMPARE_INTERFACE_VERSION));
  }
  loaded.search = Find<bmcompare_search_function>(library, "bmcompare_search");
  if (loaded.search == nullptr) return refuse(named + " exports no bmcompare_search");

  loaded.prepare = Find<bmcompare_prepare_function>(library, "bmcompare_prepare");
  loaded.searchPrepared =
      Find<bmcompare_search_prepared_function>(library, "bmcompare_search_prepared");
  loaded.release = Find<bmcompare_release_function>(library, "bmcompare_release");
  const int prepared = (loaded.prepare != nullptr) + (loaded.searchPrepared != nullptr) +
                       (loaded.release != nullptr);
  if (prepared != 0 && prepared != 3) {
    return refuse(named +
                  " exports only part of bmcompare_prepare, bmcompare_search_prepared and "
                  "bmcompare_release: all three or none");
  }

  const auto shortest =
      Find<bmcompare_shortest_pattern_function>(library, "bmcompare_shortest_pattern");
  loaded.shortestPattern = shortest == nullptr ? 1 : shortest();
  if (loaded.shortestPattern == 0) {
    return refuse(named + " gives a shortest pattern of 0; a pattern has at least 1 byte");
  }

  const auto ownName = Find<bmcompare_name_function>(library, "bmcompare_name");
  const char* const given = ownName == nullptr ? nullptr : ownName();
  loaded.name = given == nullptr ? NameFromPath(path) : given;
  const std::string source = given == nullptr ? "from its file name" : "from bmcompare_name";
  std::string nameProblem = NameProblem(loaded.name, candidates);
  if (nameProblem.empty() && prepared == 3) {
    loaded.prebuiltName = loaded.name + kPrebuiltSuffix;
    nameProblem = NameProblem(loaded.prebuiltName, candidates);
    if (!nameProblem.empty()) {
      return refuse(named + ": the name '" + loaded.prebuiltName + "' of its prepared form " +
                    nameProblem);
    }
  }
  if (!nameProblem.empty()) {
    return refuse(named + ": the name '" + loaded.name + "' " + source + " " + nameProblem);
  }
  return {};
}

}  // namespace

std::string AddLoadedCandidates(const std::vector<std::string>& paths,
                                std::vector<Candidate>& candidates) {
  std::vector<Candidate> all = candidates;
  for (const std::string& path : paths) {
    LoadedSearcher loaded;
    const std::string problem = Load(path, all, loaded);
    if (!problem.empty()) return problem;
    const LoadedSearcher& kept = Loaded().emplace_back(std::move(loaded));
    all.push_back({kept.name.c_str(), CandidateKind::kLoaded, nullptr, kept.shortestPattern,
                   Scope::kEveryScenario, &TimeLoaded, std::nullopt, &SweepLoaded});
    if (!kept.prebuiltName.empty()) {
      all.push_back({kept.prebuiltName.c_str(), CandidateKind::kLoaded, nullptr,
                     kept.shortestPattern, Scope::kEveryScenario, &TimeLoadedPrebuilt, std::nullopt,
                     &SweepLoadedPrebuilt});
    }
  }
  candidates = std::move(all);
  return {};
}

void AddLoadedContext() {
  for (const LoadedSearcher& loaded : Loaded()) {
    for (const std::string& name : {loaded.name, loaded.prebuiltName}) {
      if (name.empty()) continue;
      const std::string key = "bmcompare.loaded." + name;
      benchmark::AddCustomContext(key + ".file", CLiteral(loaded.path));
      benchmark::AddCustomContext(key + ".bytes", std::to_string(loaded.bytes));
      benchmark::AddCustomContext(key + ".sha256", loaded.sha256);
    }
  }
}

const char* LoadedCandidateUsage() {
  return "  --candidate FILE     also time the searcher in the library FILE (repeatable), written\n"
         "                       to include/bmcompare/candidate.h (docs/own-searcher.md).\n"
         "                       Loading a library runs its code: name only files you trust.\n"
         "                       FILE is that file; a bare name is taken in the working\n"
         "                       directory, never searched for on the library path.\n";
}
