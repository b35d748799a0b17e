// SHA-256 (FIPS 180-4) of a byte string, as 64 lower-case hex digits: what a result file says
// about a loaded candidate's file, so that the result names exactly the code it measured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string Sha256Hex(const std::vector<std::uint8_t>& bytes);
