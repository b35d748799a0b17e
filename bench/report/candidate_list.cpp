#include "bench/report/candidate_list.h"

#include "bench/common/escape.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench/cells/families.h"

namespace {

const char* ClassOf(const Candidate& candidate) {
  return candidate.classBaseline == nullptr ? "" : candidate.classBaseline;
}

void PrintJson(std::ostream& out, const std::vector<Candidate>& candidates,
               const std::vector<Family>& families) {
  out << "{\n  \"candidates\": [";
  const char* separator = "\n";
  for (const Candidate& candidate : candidates) {
    out << separator << "    {\"name\": " << JsonString(candidate.name)
        << ", \"kind\": " << JsonString(KindName(candidate.kind))
        << ", \"class\": " << JsonString(ClassOf(candidate))
        << ", \"shortest_pattern\": " << candidate.shortestPattern;
    if (candidate.state.where == nullptr) {
      out << ", \"state_bytes\": null";
    } else {
      out << ", \"state_bytes\": {\"constant\": " << candidate.state.constant
          << ", \"per_pattern_byte\": " << candidate.state.perPatternByte
          << ", \"where\": " << JsonString(candidate.state.where) << "}";
    }
    out << "}";
    separator = ",\n";
  }
  out << "\n  ],\n  \"families\": [";
  separator = "\n";
  for (const Family& family : families) {
    out << separator << "    {\"name\": " << JsonString(family.name)
        << ", \"group\": " << JsonString(family.group)
        << ", \"default\": " << (family.inDefault ? "true" : "false")
        << ", \"quick\": " << (family.inQuick ? "true" : "false") << ", \"sets\": [";
    const char* setSeparator = "";
    for (const PatternSet set : FamilySets(family)) {
      out << setSeparator << JsonString(PatternSetName(set));
      setSeparator = ", ";
    }
    out << "]}";
    separator = ",\n";
  }
  out << "\n  ]\n}\n";
}

void PrintText(std::ostream& out, const std::vector<Candidate>& candidates,
               const std::vector<Family>& families) {
  std::size_t nameWidth = std::string_view("candidate").size();
  for (const Candidate& candidate : candidates) {
    nameWidth = std::max(nameWidth, std::string_view(candidate.name).size());
  }
  const auto padded = [](std::string_view text, std::size_t width) {
    return std::string(text) + std::string(width > text.size() ? width - text.size() : 0, ' ');
  };
  out << "Candidates, in summary order:\n  " << padded("candidate", nameWidth) << "  "
      << padded("kind", 10) << padded("class", 14) << padded("shortest", 10)
      << "state bytes (m: pattern length)\n";
  for (const Candidate& candidate : candidates) {
    out << "  " << padded(candidate.name, nameWidth) << "  " << padded(KindName(candidate.kind), 10)
        << padded(*ClassOf(candidate) == '\0' ? "-" : ClassOf(candidate), 14)
        << padded(std::to_string(candidate.shortestPattern), 10) << StateSizeText(candidate.state);
    if (candidate.state.where != nullptr) out << ": " << candidate.state.where;
    out << '\n';
  }
  out << "Families of the sweep (--sweep --families=LIST):\n";
  for (const Family& family : families) {
    out << "  " << family.name;
    if (*family.group != '\0') out << "  (group " << family.group << ")";
    if (FamilySets(family).size() == 1) {
      out << "  (" << PatternSetName(FamilySets(family).front()) << " set only)";
    }
    out << '\n';
  }
}

}  // namespace

void PrintCandidateList(std::ostream& out, const std::vector<Candidate>& candidates, bool json) {
  const std::vector<Family>& families = EveryFamily();
  if (json) {
    PrintJson(out, candidates, families);
  } else {
    PrintText(out, candidates, families);
  }
}
