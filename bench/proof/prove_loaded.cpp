// The proof's parent: a child per library, its report read back and said.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

#include "bench/candidates/loaded_candidates.h"
#include "bench/common/escape.h"
#include "bench/common/read_file.h"
#include "bench/common/refusal.h"
#include "bench/proof/proof.h"
#include "bench/proof/proof_inputs.h"
#include "bench/proof/proof_report.h"
#include "platform/child_process.h"

namespace {

// The most bytes of an input the line shows; the rest is counted.
constexpr std::size_t kShownInputBytes = 160;
// A child that has not ended this long after its work should have is killed: the proof itself
// ends a hung call after the call bound, so this is a bound on the case table and the cells.
constexpr double kChildSlackSeconds = 120;
// A crash's shrinking starts at most this many children, each on an input at least a byte
// shorter than the last: the case table's inputs that crash are a few hundred bytes at most,
// and halving comes first.
constexpr std::uint32_t kMostCrashShrinkSteps = 48;

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

std::string Shown(const std::string& bytes) {
  if (bytes.size() <= kShownInputBytes) return CLiteral(bytes);
  return CLiteral(bytes.substr(0, kShownInputBytes)) + "... (" + std::to_string(bytes.size()) +
         " bytes)";
}

// The input of the report, as the line says it.
std::string InputText(const ProofRecord& record, const std::string& text,
                      const std::string& pattern) {
  const std::string source = record.source;
  std::string shown;
  if (source.rfind("cell ", 0) == 0) {
    shown = source + " (a text of " + std::to_string(text.size()) + " bytes), pattern " +
            Shown(pattern);
  } else {
    shown = "text " + Shown(text) + " and pattern " + Shown(pattern) + " (" + source;
    if (record.shrunkFrom > text.size() + pattern.size()) {
      shown += ", shrunk from " + std::to_string(record.shrunkFrom) + " bytes";
    }
    shown += ")";
  }
  return shown + ", both " + record.placed;
}

struct Verdict {
  bool passed = false;
  std::string kind;  // the fault in a few words, for the cells' errors
  std::string line;  // the fault in full, or how the proof passed
};

// A child's report: its record and the input's bytes.
struct Report {
  ProofRecord record{};
  std::string text;
  std::string pattern;
};

// False when the child wrote no whole report.
bool ReadReport(const std::string& reportPath, Report& report) {
  std::vector<std::uint8_t> bytes;
  try {
    ReadBytes(reportPath, "proof report", std::uint64_t{1} << 32, "a proof report's size", bytes);
  } catch (const Refusal&) {
    return false;
  }
  ProofRecord& record = report.record;
  if (bytes.size() < sizeof record ||
      std::memcmp(bytes.data(), kProofMagic, sizeof kProofMagic) != 0) {
    return false;
  }
  std::memcpy(&record, bytes.data(), sizeof record);
  if (bytes.size() != sizeof record + std::uint64_t{record.n} + record.m) return false;
  const auto* const input = reinterpret_cast<const char*>(bytes.data() + sizeof record);
  report.text.assign(input, record.n);
  report.pattern.assign(input + record.n, record.m);
  return true;
}

Verdict DescribeReport(const ChildEnd& end, bool reported, const Report& report,
                       const ProofSettings& settings) {
  Verdict verdict;
  const ProofRecord& record = report.record;
  if (!reported) {
    switch (end.way) {
      case ChildEnd::Way::kTimedOut:
        verdict.kind = "no end of its proof";
        verdict.line = "its proof did not end in time";
        break;
      case ChildEnd::Way::kCrashed:
        verdict.kind = "a crash, " + end.crash;
        verdict.line = "a crash, " + end.crash + ", before its proof began (while loading?)";
        break;
      case ChildEnd::Way::kNotStarted:
        verdict.kind = "no proof";
        verdict.line = "its proof could not start: " + end.crash;
        break;
      case ChildEnd::Way::kExited:
        verdict.kind = "no proof";
        verdict.line =
            "its proof ended with exit code " + std::to_string(end.exitCode) + " and no report";
        break;
    }
    return verdict;
  }
  const std::string& text = report.text;
  const std::string& pattern = report.pattern;
  const std::string on =
      std::string(" from ") + record.form + " on " + InputText(record, text, pattern);
  switch (record.verdict) {
    case ProofVerdict::kPassed:
      verdict.passed = true;
      verdict.line =
          "passed: " + std::to_string(record.inputs) + " calls in " +
          Seconds(static_cast<double>(static_cast<std::int64_t>(record.seconds * 100)) / 100) +
          " s";
      break;
    case ProofVerdict::kWrongAnswer:
      verdict.kind = "a wrong answer";
      verdict.line = "a wrong answer, " + std::to_string(record.answer) +
                     " where the reference finds " + std::to_string(record.expected) + "," + on;
      break;
    case ProofVerdict::kNullState:
      verdict.kind = "a null state from bmcompare_prepare";
      verdict.line = "bmcompare_prepare returned null (a failure)," + on;
      break;
    case ProofVerdict::kCrash:
      verdict.kind = std::string("a crash, ") + record.what;
      verdict.line = std::string("a crash, ") + record.what;
      if (record.access[0] != '\0') verdict.line += std::string(", ") + record.access;
      verdict.line += "," + on;
      break;
    case ProofVerdict::kNoSmaller:  // a shrinking child's, never read as a verdict
    case ProofVerdict::kNoAnswer:
      verdict.kind = "no answer within " + Seconds(settings.callBound) + " s";
      verdict.line = "no answer within " + Seconds(settings.callBound) + " s (--call-bound)," + on;
      break;
  }
  return verdict;
}

std::string RandomName() {
  std::random_device device;
  char name[40];
  std::snprintf(name, sizeof name, "bmcompare-proof-%08x%08x", device(), device());
  return name;
}

}  // namespace

ProofOutcome ProveLoadedSearchers(const std::vector<Cell>& cells, const ProofSettings& settings) {
  ProofOutcome outcome;
  const std::deque<LoadedSearcher>& libraries = LoadedSearchers();
  if (libraries.empty()) return outcome;
  const std::string program = OwnExecutablePath();
  if (program.empty())
    throw Refusal("cannot name this program's own file, to prove --candidate in");
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error) / RandomName();
  if (error || !std::filesystem::create_directory(folder, error)) {
    throw Refusal("cannot make a folder for the proof of --candidate: " + error.message());
  }
  const std::string inputs = (folder / "inputs").string();
  if (!WriteProofInputs(cells, inputs)) {
    std::filesystem::remove_all(folder, error);
    throw Refusal("cannot write the proof's inputs to " + Quoted(inputs));
  }
  const double allowed =
      kChildSlackSeconds + 2 * settings.differentialSeconds + 2 * settings.callBound;
  for (std::size_t index = 0; index < libraries.size(); ++index) {
    const LoadedSearcher& library = libraries[index];
    const std::string report = (folder / ("report-" + std::to_string(index))).string();
    const std::vector<std::string> common = {
        "--prove-library=" + library.path, "--proof-report=" + report,
        "--proof-seconds=" + Seconds(settings.differentialSeconds),
        "--call-bound=" + Seconds(settings.callBound)};
    const auto child = [&](const std::string& inputsFile) {
      std::vector<std::string> arguments = common;
      arguments.push_back("--proof-inputs=" + inputsFile);
      return RunChild(program, arguments, allowed);
    };
    const ChildEnd end = child(inputs);
    Report found;
    const bool reported = ReadReport(report, found);
    // A crash ends its child at once, on the first input that showed it: children of their
    // own look for a smaller one, each starting from the last that crashed. (A cell's input is
    // its text, named by the cell; a hang would cost the call bound for every step.)
    if (reported && found.record.verdict == ProofVerdict::kCrash &&
        std::string_view(found.record.source).rfind("cell ", 0) != 0) {
      const std::uint32_t firstFound = found.record.n + found.record.m;
      const std::string shrinkInputs = (folder / ("crash-" + std::to_string(index))).string();
      for (std::uint32_t step = 0; step < kMostCrashShrinkSteps; ++step) {
        const CrashToShrink crash{true,
                                  {found.text.begin(), found.text.end()},
                                  {found.pattern.begin(), found.pattern.end()},
                                  found.record.prepared != 0,
                                  found.record.againstUpper != 0};
        if (!WriteCrashToShrink(crash, shrinkInputs)) break;
        child(shrinkInputs);
        Report smaller;
        if (!ReadReport(report, smaller) || smaller.record.verdict != ProofVerdict::kCrash) break;
        std::memcpy(smaller.record.source, found.record.source, sizeof smaller.record.source);
        found = std::move(smaller);
      }
      found.record.shrunkFrom = firstFound;
    }
    const Verdict verdict = DescribeReport(end, reported, found, settings);
    RecordProof(index, verdict.line, verdict.passed ? std::string() : verdict.kind);
    if (verdict.passed) continue;
    outcome.faults.push_back("candidate " + library.name + " (" + CLiteral(library.path) +
                             ") left out: " + verdict.line);
  }
  std::filesystem::remove_all(folder, error);
  return outcome;
}

std::string ProofUsage() {
  return "  --proof-seconds=S    each --candidate's differential search against the\n"
         "                       reference before it is timed, in seconds (default " +
         Seconds(kDefaultProofSeconds) +
         ";\n"
         "                       0: none)\n"
         "  --call-bound=S       the longest one call of a --candidate may take, in its\n"
         "                       proof and while timed, before it counts as no answer\n"
         "                       (default " +
         Seconds(kDefaultCallBound) +
         ")\n"
         "  --prove-library=FILE --proof-inputs=FILE --proof-report=FILE: how bmcompare\n"
         "                       starts itself to prove a --candidate\n";
}
