// Bad input, wherever it is found: one line for standard error, without the program's name,
// which the program's exit writes once in front of it (exit code 2).
#pragma once

#include <stdexcept>
#include <string>

class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const std::string& line) : std::runtime_error(line) {}
};
