// The proof's child: one library, every input of proof.h's list, each in both placements and
// both forms, until the first fault.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <thread>

#include "bench/candidates/loaded_candidates.h"
#include "bench/common/refusal.h"
#include "bench/proof/proof.h"
#include "bench/proof/proof_inputs.h"
#include "bench/proof/proof_report.h"
#include "platform/fault_trap.h"
#include "platform/guarded_memory.h"
#include "reference/random_inputs.h"
#include "reference/reference_search.h"
#include "reference/search_cases.h"

namespace {

// The child's exit codes; kTrappedFaultExit (fault_trap.h) is the trap's.
constexpr int kPassedExit = 0;
constexpr int kFaultExit = 3;
constexpr int kBrokenExit = 4;  // the child could not prove at all (no report file, ...)

// How the random inputs grow: their texts from kFirstRandomText bytes to kLongestRandomText,
// their patterns from the library's shortest to kRandomPatternSpread bytes more.
constexpr std::uint32_t kFirstRandomText = 16;
constexpr std::uint32_t kLongestRandomText = 1024;
constexpr std::uint32_t kRandomPatternSpread = 24;
constexpr std::uint32_t kRandomAlphabets = 4;
constexpr std::uint32_t kRandomSeed = 20270103;
// The case table's texts get 0 to kFillerSpread - 1 filler bytes before and after them.
constexpr std::uint32_t kFillerSpread = 4;
// The clock is read once per this many random inputs.
constexpr std::uint32_t kInputsPerClockRead = 64;
// A wrong answer's shrinking stops after this many tries: the inputs it starts from are the
// case table's, the random ones or a cell's, and halving takes even a cell's megabyte down in
// a few hundred.
constexpr std::uint32_t kMostShrinkTries = 20000;
// How often the watchdog looks at the calls.
constexpr auto kWatchdogTick = std::chrono::milliseconds(20);

enum class Form : std::uint8_t { kSearch, kPrepared };

// A text's and a pattern's regions on both sides: [0] puts the bytes right after the page below,
// [1] right before the page above.
struct Regions {
  GuardedRegion text[2];
  GuardedRegion pattern[2];
};

// The input being called, for the trap and the watchdog, which report it: the bytes as placed,
// the regions they lie in and where they came from.
struct CurrentInput {
  const Regions* regions = nullptr;
  const std::uint8_t* text = nullptr;
  std::uint32_t n = 0;
  const std::uint8_t* pattern = nullptr;
  std::uint32_t m = 0;
  std::int32_t expected = 0;
  Form form = Form::kSearch;
  bool againstUpper = false;
  char source[96] = "";
};

struct Proof {
  const LoadedSearcher* library = nullptr;
  // The case table's and the random inputs' regions, a few pages each, and the cells'.
  Regions small{};
  Regions large{};
  RawFile* report = nullptr;
  double callBound = kDefaultCallBound;
  std::chrono::steady_clock::time_point start;
  std::uint64_t inputs = 0;
  CurrentInput current;
  // The watchdog's view: whether a call is under way, and how many began.
  std::atomic<bool> inCall{false};
  std::atomic<std::uint64_t> calls{0};
};

Proof proof;

void CopyText(char* into, std::size_t size, std::string_view text) {
  const std::size_t length = std::min(size - 1, text.size());
  std::memcpy(into, text.data(), length);
  into[length] = '\0';
}

double SecondsSoFar() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - proof.start).count();
}

// Writes the record and the current input; safe in the trap's handler (no allocation).
void WriteReport(ProofRecord record) {
  const CurrentInput& input = proof.current;
  std::memcpy(record.magic, kProofMagic, sizeof record.magic);
  record.n = input.n;
  record.m = input.m;
  record.expected = input.expected;
  record.inputs = proof.inputs;
  record.seconds = SecondsSoFar();
  CopyText(record.form, sizeof record.form,
           input.form == Form::kSearch ? "bmcompare_search" : "the prepared form");
  CopyText(record.source, sizeof record.source, input.source);
  CopyText(record.placed, sizeof record.placed,
           input.againstUpper ? "against the page above" : "against the page below");
  record.prepared = input.form == Form::kPrepared ? 1 : 0;
  record.againstUpper = input.againstUpper ? 1 : 0;
  WriteRawFile(proof.report, &record, sizeof record);
  WriteRawFile(proof.report, input.text, input.n);
  WriteRawFile(proof.report, input.pattern, input.m);
}

// Where the touched address lies, as the report says it: outside the inputs (in a guard page,
// or in a read-only region beside them) or in them (a write, since reading them cannot fault).
void DescribeAccess(std::uintptr_t address, char (&access)[96]) {
  const CurrentInput& input = proof.current;
  struct Area {
    const char* name;
    const std::uint8_t* bytes;
    std::uint32_t size;
    const GuardedRegion& region;
  };
  if (input.regions == nullptr) return;
  const int side = input.againstUpper ? 1 : 0;
  const Area areas[] = {{"text", input.text, input.n, input.regions->text[side]},
                        {"pattern", input.pattern, input.m, input.regions->pattern[side]}};
  for (const Area& area : areas) {
    const auto first = reinterpret_cast<std::uintptr_t>(area.bytes);
    const std::uintptr_t end = first + area.size;
    const auto regionFirst = reinterpret_cast<std::uintptr_t>(area.region.first);
    if (address + area.region.guard < regionFirst ||
        address >= regionFirst + area.region.size + area.region.guard) {
      continue;
    }
    if (address >= first && address < end) {
      std::snprintf(access, sizeof access,
                    "a write into the %s (at its byte %lu), which is read-only", area.name,
                    static_cast<unsigned long>(address - first));
    } else if (address < first) {
      std::snprintf(access, sizeof access, "a read or write %lu byte(s) before the %s's start",
                    static_cast<unsigned long>(first - address), area.name);
    } else {
      std::snprintf(access, sizeof access, "a read or write %lu byte(s) past the %s's end",
                    static_cast<unsigned long>(address - end + 1), area.name);
    }
    return;
  }
  std::snprintf(access, sizeof access, "an access at address 0x%lx, outside its inputs",
                static_cast<unsigned long>(address));
}

// The trap's reporter. Only the child's own records and the regions are read; snprintf of
// numbers into arrays takes no lock that the searcher could hold.
bool OnFault(const TrappedFault& fault) {
  ProofRecord record{};
  record.verdict = ProofVerdict::kCrash;
  CopyText(record.what, sizeof record.what, fault.what);
  if (fault.addressKnown) DescribeAccess(fault.address, record.access);
  WriteReport(record);
  return true;
}

// A C++ exception out of the library ends the child through std::terminate: reported as a
// crash of its own kind.
void OnTerminate() {
  ProofRecord record{};
  record.verdict = ProofVerdict::kCrash;
  CopyText(record.what, sizeof record.what, "an exception thrown out of the library");
  WriteReport(record);
  std::_Exit(kTrappedFaultExit);
}

// The watchdog: a call whose count has not moved for the whole bound never answered.
void Watch() {
  std::uint64_t lastCalls = 0;
  auto stalledSince = std::chrono::steady_clock::now();
  for (;;) {
    std::this_thread::sleep_for(kWatchdogTick);
    const std::uint64_t calls = proof.calls.load(std::memory_order_acquire);
    const auto now = std::chrono::steady_clock::now();
    if (calls != lastCalls || !proof.inCall.load(std::memory_order_acquire)) {
      lastCalls = calls;
      stalledSince = now;
      continue;
    }
    if (std::chrono::duration<double>(now - stalledSince).count() >= proof.callBound) {
      ProofRecord record{};
      record.verdict = ProofVerdict::kNoAnswer;
      WriteReport(record);
      std::_Exit(kFaultExit);
    }
  }
}

// One call in the given form on the placed input; kNullState's answer for a null state.
constexpr std::int32_t kNullStateAnswer = -100;

std::int32_t Call(Form form, const std::uint8_t* text, std::uint32_t n, const std::uint8_t* pattern,
                  std::uint32_t m) {
  const LoadedSearcher& library = *proof.library;
  proof.calls.fetch_add(1, std::memory_order_release);
  proof.inCall.store(true, std::memory_order_release);
  std::int32_t answer = 0;
  if (form == Form::kSearch) {
    answer = library.search(text, n, pattern, m);
  } else {
    void* const state = library.prepare(pattern, m);
    if (state == nullptr) {
      answer = kNullStateAnswer;
    } else {
      answer = library.searchPrepared(state, text, n);
      library.release(state);
    }
  }
  proof.inCall.store(false, std::memory_order_release);
  ++proof.inputs;
  return answer;
}

// The bytes placed in a region against its guard page, the region then made read-only. Making
// a region writable and read-only again costs two system calls, so each input is placed on both
// sides at once and every form and side is called before the next input.
const std::uint8_t* PlaceReadOnly(GuardedRegion region, const std::vector<std::uint8_t>& bytes,
                                  bool againstUpper) {
  SetGuardedRegionReadOnly(region, false);
  const std::uint8_t* placed = PlaceAgainstGuard(
      region, bytes.data(), static_cast<std::uint32_t>(bytes.size()), againstUpper);
  SetGuardedRegionReadOnly(region, true);
  return placed;
}

// An input on both sides: where its text and its pattern lie on each.
struct Placed {
  const Regions* regions;
  const std::uint8_t* text[2];
  const std::uint8_t* pattern[2];
  std::uint32_t n;
  std::uint32_t m;
};

// The regions that hold a text and a pattern of these sizes.
const Regions& RegionsFor(std::size_t n, std::size_t m) {
  const Regions& small = proof.small;
  return n <= small.text[0].size && m <= small.pattern[0].size ? small : proof.large;
}

void PlaceTexts(Placed& placed, const std::vector<std::uint8_t>& text) {
  for (const int side : {0, 1}) {
    placed.text[side] = PlaceReadOnly(placed.regions->text[side], text, side == 1);
  }
  placed.n = static_cast<std::uint32_t>(text.size());
}

void PlacePatterns(Placed& placed, const std::vector<std::uint8_t>& pattern) {
  for (const int side : {0, 1}) {
    placed.pattern[side] = PlaceReadOnly(placed.regions->pattern[side], pattern, side == 1);
  }
  placed.m = static_cast<std::uint32_t>(pattern.size());
}

std::int32_t PlacedCall(Form form, const Placed& placed, int side) {
  CurrentInput& current = proof.current;
  current.regions = placed.regions;
  current.text = placed.text[side];
  current.n = placed.n;
  current.pattern = placed.pattern[side];
  current.m = placed.m;
  current.form = form;
  current.againstUpper = side == 1;
  return Call(form, placed.text[side], placed.n, placed.pattern[side], placed.m);
}

// One input placed on both sides and called once on the side given.
std::int32_t PlacedCall(Form form, const std::vector<std::uint8_t>& text,
                        const std::vector<std::uint8_t>& pattern, bool againstUpper) {
  Placed placed{&RegionsFor(text.size(), pattern.size()), {}, {}, 0, 0};
  PlaceTexts(placed, text);
  PlacePatterns(placed, pattern);
  return PlacedCall(form, placed, againstUpper ? 1 : 0);
}

std::int32_t Reference(const std::vector<std::uint8_t>& text,
                       const std::vector<std::uint8_t>& pattern) {
  return ReferenceSearch(text.data(), text.size(), pattern.data(), pattern.size());
}

// Set while a crash is shrunk (ShrinkCrash): any answer is then no crash, and a crash ends the
// child from the trap with the input that crashed.
bool shrinkingCrash = false;

// Whether the input still shows the fault being shrunk.
bool Wrong(Form form, const std::vector<std::uint8_t>& text,
           const std::vector<std::uint8_t>& pattern, bool againstUpper) {
  proof.current.expected = Reference(text, pattern);
  const std::int32_t answer = PlacedCall(form, text, pattern, againstUpper);
  return !shrinkingCrash && answer != proof.current.expected;
}

// Takes bytes off `bytes` (never below `shortest`) in chunks from half its size down to one,
// keeping each cut that leaves the answer wrong.
bool ShrinkPart(Form form, std::vector<std::uint8_t>& text, std::vector<std::uint8_t>& pattern,
                bool againstUpper, bool cutText, std::uint32_t shortest, std::uint32_t& tries) {
  std::vector<std::uint8_t>& bytes = cutText ? text : pattern;
  bool cut = false;
  for (std::size_t chunk = std::max<std::size_t>(bytes.size() / 2, 1); chunk >= 1; chunk /= 2) {
    for (std::size_t at = 0; at + chunk <= bytes.size() && bytes.size() - chunk >= shortest;) {
      if (++tries > kMostShrinkTries) return cut;
      std::vector<std::uint8_t> shorter(bytes.begin(),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(at));
      shorter.insert(shorter.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + chunk),
                     bytes.end());
      const bool wrong = cutText ? Wrong(form, shorter, pattern, againstUpper)
                                 : Wrong(form, text, shorter, againstUpper);
      if (wrong) {
        bytes = std::move(shorter);
        cut = true;
      } else {
        at += chunk;
      }
    }
    if (chunk == 1) break;
  }
  return cut;
}

[[noreturn]] void ReportWrong(Form form, std::vector<std::uint8_t> text,
                              std::vector<std::uint8_t> pattern, bool againstUpper) {
  const auto shrunkFrom = static_cast<std::uint32_t>(text.size() + pattern.size());
  std::uint32_t tries = 0;
  const std::uint32_t shortest = std::max<std::uint32_t>(proof.library->shortestPattern, 1);
  for (bool cut = true; cut;) {
    cut = ShrinkPart(form, text, pattern, againstUpper, true, 1, tries);
    cut = ShrinkPart(form, text, pattern, againstUpper, false, shortest, tries) || cut;
  }
  // The smallest input, called once more so that the report holds its bytes and answer.
  proof.current.expected = Reference(text, pattern);
  const std::int32_t answer = PlacedCall(form, text, pattern, againstUpper);
  ProofRecord record{};
  record.verdict =
      answer == kNullStateAnswer ? ProofVerdict::kNullState : ProofVerdict::kWrongAnswer;
  record.answer = answer;
  record.shrunkFrom = shrunkFrom;
  WriteReport(record);
  std::_Exit(kFaultExit);
}

// The sides an input is called on.
enum class Sides : std::uint8_t { kBoth, kLower, kUpper };

// A placed input in every form and on its sides; a wrong answer ends the proof with its
// report, shrunk.
void Prove(const Placed& placed, const std::vector<std::uint8_t>& text,
           const std::vector<std::uint8_t>& pattern, std::int32_t expected,
           Sides sides = Sides::kBoth) {
  const LoadedSearcher& library = *proof.library;
  for (const Form form : {Form::kSearch, Form::kPrepared}) {
    if (form == Form::kPrepared && library.prepare == nullptr) continue;
    for (const int side : {0, 1}) {
      if ((sides == Sides::kLower && side == 1) || (sides == Sides::kUpper && side == 0)) continue;
      proof.current.expected = expected;
      if (PlacedCall(form, placed, side) != expected) ReportWrong(form, text, pattern, side == 1);
    }
  }
}

void Prove(const std::vector<std::uint8_t>& text, const std::vector<std::uint8_t>& pattern,
           std::int32_t expected) {
  Placed placed{&RegionsFor(text.size(), pattern.size()), {}, {}, 0, 0};
  PlaceTexts(placed, text);
  PlacePatterns(placed, pattern);
  Prove(placed, text, pattern, expected);
}

std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

void ProveCaseTable() {
  CopyText(proof.current.source, sizeof proof.current.source, "the case table");
  std::vector<const SearchCase*> cases;
  for (const SearchCase& c : kSearchCases) {
    if (c.start == 0 && !c.text.empty() && c.pattern.size() >= proof.library->shortestPattern &&
        !c.pattern.empty()) {
      cases.push_back(&c);
    }
  }
  // The shortest first, so that the first fault found is on as small an input as the table has.
  std::stable_sort(cases.begin(), cases.end(), [](const SearchCase* a, const SearchCase* b) {
    return a->text.size() + a->pattern.size() < b->text.size() + b->pattern.size();
  });
  // Each case with a few filler bytes before and after its text, the count taken in turn from
  // the case's place in the table, so that over the table every text meets every address
  // remainder modulo 16 and every case both guard pages.
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const SearchCase& c = *cases[index];
    const std::vector<std::uint8_t> pattern = BytesOf(c.pattern);
    const std::uint8_t filler = FillerFor(c.pattern);
    const auto before = static_cast<std::uint32_t>(index % kFillerSpread);
    const auto after = static_cast<std::uint32_t>(index / kFillerSpread % kFillerSpread);
    std::vector<std::uint8_t> text(before, filler);
    text.insert(text.end(), c.text.begin(), c.text.end());
    text.insert(text.end(), after, filler);
    Prove(text, pattern, c.expected < 0 ? -1 : c.expected + static_cast<std::int32_t>(before));
  }
}

void ProveRandomInputs(double seconds) {
  CopyText(proof.current.source, sizeof proof.current.source, "a random input");
  RandomInputs inputs(kRandomSeed);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  RandomInputShape shape{kFirstRandomText, proof.library->shortestPattern, kRandomPatternSpread,
                         kRandomAlphabets};
  for (std::uint32_t drawn = 0;; ++drawn) {
    if (drawn % kInputsPerClockRead == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return;
      // Longer texts as the time goes on: short ones find a fault on a short input first.
      shape.longestText = std::min(kLongestRandomText, shape.longestText + 1);
    }
    const RandomInput input = inputs.Next(shape);
    if (input.text.empty()) continue;
    Prove(input.text, input.pattern, Reference(input.text, input.pattern));
  }
}

// Each cell's text placed once per side, its patterns in turn, each searched on one side, the
// sides taken in turn: a cell's text is long (a megabyte in the default sweep), and a search of
// it on one side shows what one on the other would.
void ProveCells(const ProofInputs& inputs) {
  std::uint32_t placedText = static_cast<std::uint32_t>(inputs.texts.size());
  Placed placed{&proof.large, {}, {}, 0, 0};
  for (const ProofCell& cell : inputs.cells) {
    if (cell.m < proof.library->shortestPattern) continue;
    const std::vector<std::uint8_t>& text = inputs.texts[cell.text];
    if (placedText != cell.text) {
      PlaceTexts(placed, text);
      placedText = cell.text;
    }
    for (std::size_t k = 0; k < cell.patterns.size(); ++k) {
      std::snprintf(proof.current.source, sizeof proof.current.source, "cell %s pattern %zu",
                    cell.name.c_str(), k);
      const std::vector<std::uint8_t> pattern = BytesOf(cell.patterns[k].bytes);
      PlacePatterns(placed, pattern);
      Prove(placed, text, pattern, cell.patterns[k].expected,
            (k + cell.m) % 2 == 0 ? Sides::kUpper : Sides::kLower);
    }
  }
}

// A crash found before, given again: each input a few bytes shorter is called in turn, and
// the first that crashes too ends the child with its report; the parent then starts another on
// it. Returns when none does.
[[noreturn]] void ShrinkCrash(const CrashToShrink& crash) {
  CopyText(proof.current.source, sizeof proof.current.source, "a crash, shrunk");
  shrinkingCrash = true;
  std::vector<std::uint8_t> text = crash.text;
  std::vector<std::uint8_t> pattern = crash.pattern;
  const Form form = crash.prepared ? Form::kPrepared : Form::kSearch;
  std::uint32_t tries = 0;
  ShrinkPart(form, text, pattern, crash.againstUpper, true, 1, tries);
  ShrinkPart(form, text, pattern, crash.againstUpper, false,
             std::max<std::uint32_t>(proof.library->shortestPattern, 1), tries);
  ProofRecord record{};
  record.verdict = ProofVerdict::kNoSmaller;
  WriteReport(record);
  std::_Exit(kFaultExit);
}

}  // namespace

int ProveLibrary(const std::string& libraryPath, const std::string& inputsPath,
                 const std::string& reportPath, const ProofSettings& settings) {
  proof.start = std::chrono::steady_clock::now();
  proof.callBound = settings.callBound;
  proof.report = CreateRawFile(reportPath);
  if (proof.report == nullptr) return kBrokenExit;
  ProofInputs inputs;
  if (!ReadProofInputs(inputsPath, inputs)) return kBrokenExit;
  std::vector<Candidate> none;
  try {
    AddLoadedCandidates({libraryPath}, none);
  } catch (const Refusal&) {
    return kBrokenExit;
  }
  proof.library = &LoadedSearchers().front();
  // The case table's and the random inputs' regions fit every one of them (the cells' shrunk
  // inputs too, once short); the cells' fit their longest text and pattern.
  std::uint32_t longestText = kLongestRandomText + 2 * kFillerSpread;
  longestText = std::max(longestText, static_cast<std::uint32_t>(inputs.crash.text.size()));
  std::uint32_t longestPattern =
      std::max(kLongestRandomText, static_cast<std::uint32_t>(inputs.crash.pattern.size()));
  for (const SearchCase& c : kSearchCases) {
    longestText =
        std::max(longestText, static_cast<std::uint32_t>(c.text.size()) + 2 * kFillerSpread);
    longestPattern = std::max(longestPattern, static_cast<std::uint32_t>(c.pattern.size()));
  }
  std::uint32_t longestCellText = 1;
  std::uint32_t longestCellPattern = 1;
  for (const std::vector<std::uint8_t>& text : inputs.texts) {
    longestCellText = std::max(longestCellText, static_cast<std::uint32_t>(text.size()));
  }
  for (const ProofCell& cell : inputs.cells)
    longestCellPattern = std::max(longestCellPattern, cell.m);
  for (const int side : {0, 1}) {
    proof.small.text[side] = AllocateGuardedRegion(longestText);
    proof.small.pattern[side] = AllocateGuardedRegion(longestPattern);
    proof.large.text[side] = AllocateGuardedRegion(longestCellText);
    proof.large.pattern[side] = AllocateGuardedRegion(longestCellPattern);
  }

  TrapFaults(&OnFault);
  std::set_terminate(&OnTerminate);
  std::thread(&Watch).detach();
  if (inputs.crash.present) ShrinkCrash(inputs.crash);
  ProveCaseTable();
  ProveRandomInputs(settings.differentialSeconds);
  ProveCells(inputs);

  ProofRecord record{};
  record.verdict = ProofVerdict::kPassed;
  proof.current = CurrentInput{};
  WriteReport(record);
  CloseRawFile(proof.report);
  return kPassedExit;
}
