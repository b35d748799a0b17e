// A whole file read as bytes, within a limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file into `bytes`, refusing it (Refusal) when it holds more than `limit`
// bytes, is empty, is a folder or a device or cannot be read. A regular file's size is checked
// before anything is read, so a huge file is refused at once instead of after reading two
// gigabytes; a file of unknown size (a pipe) is checked as it is read. `what` names the file in
// messages, `limitReason` says where the limit comes from.
void ReadBytes(const std::string& path, const char* what, std::uint64_t limit,
               const std::string& limitReason, std::vector<std::uint8_t>& bytes);

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + std::string.
std::string Quoted(const std::string& text);
