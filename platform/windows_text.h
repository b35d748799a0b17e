// Text across the Windows API, for the Windows backends: UTF-8 in the program, UTF-16 at the
// system, and the system's own words for an error code.
#pragma once

#include <string>

#include "platform/windows_api.h"

// Fails (returns an empty string) on bytes that are not UTF-8.
std::wstring Utf16(const std::string& utf8);

std::string Utf8(const wchar_t* utf16, int length);

// The system's text for the error, on one line, without the trailing line end; its
// placeholder for the file's name ("%1") says "the file".
std::string ErrorText(DWORD error);
