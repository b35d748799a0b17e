#include "bench/command_line.h"

#include "bench/escape.h"

OptionMatch TakeOption(std::string_view name, int argc, char* const* argv, int& at,
                       std::string& value) {
  const std::string_view argument = argv[at];
  if (argument == name) {
    if (at + 1 >= argc) return OptionMatch::kMissingValue;
    value = argv[at + 1];
    at += 2;
    return OptionMatch::kYes;
  }
  if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
      argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
    at += 1;
    return OptionMatch::kYes;
  }
  return OptionMatch::kNo;
}

namespace {

CommandLine Refused(std::string message) {
  CommandLine refused;
  refused.error = std::move(message);
  return refused;
}

// An argument that begins with the flag's name and a '=': a value given to a flag that takes none.
bool FlagWithValue(std::string_view argument, std::string_view name) {
  return argument.size() > name.size() && argument.substr(0, name.size()) == name &&
         argument[name.size()] == '=';
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  if (argc > 0) line.rest.push_back(argv[0]);
  for (int at = 1; at < argc;) {
    const std::string_view argument = argv[at];
    if (argument == "-h" || argument == "--help") {
      line.help = true;
      ++at;
      continue;
    }
    if (argument == "--summary-only") {
      line.summaryOnly = true;
      ++at;
      continue;
    }
    if (FlagWithValue(argument, "--summary-only")) return Refused("--summary-only takes no value");
    if (argument == "--list") {
      line.list = true;
      ++at;
      continue;
    }
    if (FlagWithValue(argument, "--list")) return Refused("--list takes no value");

    std::string value;
    OptionMatch match = TakeOption("--text", argc, argv, at, value);
    if (match == OptionMatch::kMissingValue || (match == OptionMatch::kYes && value.empty()))
      return Refused("--text needs a file name");
    if (match == OptionMatch::kYes) {
      if (line.haveText)
        return Refused("--text given twice; bmcompare searches one text at a time");
      line.textPath = value;
      line.haveText = true;
      continue;
    }

    match = TakeOption("--pattern-file", argc, argv, at, value);
    if (match == OptionMatch::kMissingValue || (match == OptionMatch::kYes && value.empty()))
      return Refused("--pattern-file needs a file name");
    if (match == OptionMatch::kYes) {
      line.patterns.push_back({true, value});
      continue;
    }

    match = TakeOption("--candidate", argc, argv, at, value);
    if (match == OptionMatch::kMissingValue || (match == OptionMatch::kYes && value.empty()))
      return Refused("--candidate needs a library's file name");
    if (match == OptionMatch::kYes) {
      line.candidateFiles.push_back(value);
      continue;
    }

    match = TakeOption("--pattern", argc, argv, at, value);
    if (match == OptionMatch::kMissingValue) return Refused("--pattern needs a text to search for");
    if (match == OptionMatch::kYes) {
      std::string bytes;
      std::string problem;
      if (!CUnescape(value, bytes, problem)) {
        return Refused("pattern " + std::to_string(line.patterns.size() + 1) + ": " + problem);
      }
      if (bytes.empty()) return Refused("empty pattern: every --pattern needs at least one byte");
      line.patterns.push_back({false, std::move(bytes)});
      continue;
    }

    line.rest.push_back(argv[at]);
    ++at;
  }
  return line;
}

const char* CommandLineUsage() {
  return "usage: bmcompare [--list] [--summary-only] [--text FILE (--pattern TEXT | --pattern-file "
         "FILE)...]\n"
         "                 [--candidate FILE]... [benchmark flags]\n"
         "  Without --text: bmbench's four scenarios on its own 30,094-byte text.\n"
         "  --text FILE          search the whole file, read as bytes\n"
         "  --pattern TEXT       one scenario per pattern; C escapes give any byte: \\xHH (two "
         "hex\n"
         "                       digits), \\0 to \\377 (octal), \\n \\r \\t \\a \\b \\f \\v, and "
         "\\\\ for\n"
         "                       a backslash (so a plain backslash must be doubled)\n"
         "  --pattern-file FILE  one scenario whose pattern is the whole file, read as bytes\n"
         "  A value is the argument after its option, whatever it begins with: a pattern that\n"
         "  starts with \"--\" is given as --pattern=--text or --pattern --text.\n"
         "  The expected offset of each pattern comes from a plain reference search.\n"
         "  --summary-only       no Google Benchmark table: a progress line on standard error,\n"
         "                       then only the summary\n"
         "  --list               the candidates (kind, class search, shortest pattern) and the\n"
         "                       sweep's families; as JSON with --benchmark_format=json\n"
         "  -h, --help           this help\n"
         "  Bad input ends the program with one line on standard error and exit code 2; a wrong\n"
         "  result of any candidate with exit code 1.\n";
}
