#include "bench/program/console_table.h"

#include <cstdio>
#include <string>

namespace {

class NamedColumnsConsole final : public benchmark::ConsoleReporter {
 public:
  NamedColumnsConsole(OutputOptions options, IterationIs iteration)
      : ConsoleReporter(options), iteration_(iteration) {}

  // The options a console reporter was made with (colour, tabular counters), read through a
  // pointer to the member, which the derived class may form.
  static OutputOptions OptionsOf(const ConsoleReporter& console) {
    return console.*(&NamedColumnsConsole::output_options_);
  }

 protected:
  // The header Google Benchmark prints, in its layout (the name's column, then 13, 15 and 12
  // columns, the counters' names or "UserCounters..."), the two time columns renamed.
  void PrintHeader(const Run& run) override {
    const bool span = iteration_ == IterationIs::kSpan;
    char columns[256];
    std::snprintf(columns, sizeof columns, "%-*s %13s %15s %12s",
                  static_cast<int>(name_field_width_), "Benchmark",
                  span ? "Span time" : "Report time", span ? "Span CPU" : "Report CPU",
                  "Iterations");
    std::string header = columns;
    if (!run.counters.empty()) {
      if ((output_options_ & OO_Tabular) != 0) {
        for (const auto& counter : run.counters) {
          char name[128];
          std::snprintf(name, sizeof name, " %10s", counter.first.c_str());
          header += name;
        }
      } else {
        header += " UserCounters...";
      }
    }
    const std::string rule(header.size(), '-');
    GetOutputStream() << rule << '\n' << header << '\n' << rule << '\n';
  }

 private:
  IterationIs iteration_;
};

}  // namespace

std::unique_ptr<benchmark::BenchmarkReporter> MakeDisplayReporter(IterationIs iteration) {
  std::unique_ptr<benchmark::BenchmarkReporter> display(benchmark::CreateDefaultDisplayReporter());
  const auto* console = dynamic_cast<const benchmark::ConsoleReporter*>(display.get());
  if (console == nullptr) return display;
  return std::make_unique<NamedColumnsConsole>(NamedColumnsConsole::OptionsOf(*console), iteration);
}
