# Cross-compiles for 32-bit x86 Windows with MinGW-w64 and runs what it builds under Wine.
#   cmake -S . -B build/windows-x86 --toolchain cmake/i686-w64-mingw32.cmake
# The -posix compiler variants use the winpthreads thread model, which gives std::mutex and
# std::thread (GoogleTest needs them); the -win32 variants have neither in GCC 12.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(BMBENCH_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${BMBENCH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BMBENCH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BMBENCH_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW-w64 sysroot only, and from the prefix where
# .ci/install-windows-benchmark installs Google Benchmark built for this target; build tools
# from the host.
set(BMBENCH_MINGW_BENCHMARK_PREFIX /opt/bmbench/${BMBENCH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${BMBENCH_MINGW_TRIPLE} ${BMBENCH_MINGW_BENCHMARK_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The instruction set of the Pentium 4: nothing newer than SSE2 is used, and floating point
# goes through SSE registers instead of the x87 stack. For 32-bit Windows targets GCC realigns
# the stack in every function that needs 16-byte alignment, because Windows keeps only 4.
set(CMAKE_C_FLAGS_INIT "-march=pentium4 -mtune=generic -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-march=pentium4 -mtune=generic -mfpmath=sse")

# libgcc, libstdc++ and winpthreads are linked in: the programs need no DLL beyond the ones
# every Windows installation has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs and test discovery run through wine-run.sh in a Wine prefix of the build tree
# (WINEPREFIX, when set, is used instead). The build prepares the prefix (cross/WinePrefix.cmake)
# so that ctest, which runs every test program once to list its tests, does not wait for it.
set(BMBENCH_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --prefix=${BMBENCH_WINE_PREFIX})
set(CMAKE_PROJECT_bmbench_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/cross/WinePrefix.cmake)

# find_package(GTest) builds GoogleTest from source with this toolchain (cross/FindGTest.cmake).
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/cross)
