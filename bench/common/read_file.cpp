#include "bench/common/read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "bench/common/refusal.h"

std::string Quoted(const std::string& text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

void ReadBytes(const std::string& path, const char* what, std::uint64_t limit,
               const std::string& limitReason, std::vector<std::uint8_t>& bytes) {
  const std::string named = std::string(what) + " " + Quoted(path);
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > limit) {
      throw Refusal(named + " is " + std::to_string(size) + " bytes; " + limitReason +
                    " allow at most " + std::to_string(limit));
    }
  }
  // Linux opens a folder and fails only on the read, Windows fails the open with "Permission
  // denied": asked first, a folder gets the same one message on every target.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) throw Refusal(named + " is a directory");
  // A device has no size and may never end (/dev/zero, /dev/urandom): it would be read up to
  // the limit, gigabytes, before its refusal. A pipe is read, and refused past the limit; a
  // name that does not exist gets the open's own message below.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
      !std::filesystem::is_fifo(status)) {
    throw Refusal(named + " is a device, not a file; give a file or a pipe");
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw Refusal("cannot open " + named + ": " + std::strerror(errno));
  std::string problem;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    if (got > 0 && bytes.size() + got > limit) {
      problem =
          named + " is longer than " + limitReason + " allow (" + std::to_string(limit) + " bytes)";
      break;
    }
    try {
      bytes.insert(bytes.end(), chunk, chunk + got);
    } catch (const std::bad_alloc&) {
      problem = "not enough memory to hold " + named;
      break;
    }
    if (got < sizeof chunk) {
      if (std::ferror(file)) problem = "cannot read " + named + ": " + std::strerror(errno);
      break;
    }
  }
  std::fclose(file);
  if (problem.empty() && bytes.empty()) problem = named + " is empty";
  if (!problem.empty()) throw Refusal(problem);
}
