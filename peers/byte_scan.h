// byte_scan's read of the text (byte_scan.cpp), apart from the floor so that a test can show that
// it reads and compares every byte: nonzero exactly when text[0 .. n-1] holds `sought`.
// REQUIRES: text holds n bytes. READS: text[0 .. n-1].
#pragma once

#include <cstdint>

std::uint32_t ScanForByte(const std::uint8_t* text, std::uint32_t n, std::uint8_t sought);
