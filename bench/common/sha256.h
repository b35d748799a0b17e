// SHA-256 (FIPS 180-4), for checking a corpus against the hash its manifest records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::vector<std::uint8_t>& bytes);
