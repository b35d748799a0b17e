// windows.h as the Windows backends include it: only its core, and no min and max macros
// (libstdc++ may already have asked for that, so the macro is defined only when it is not yet).
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
