# GoogleTest for a target that has no GoogleTest installed, built from source with the project's
# own compiler and flags: the Windows cross build and the 32-bit Linux build.
#
# The MinGW-w64 toolchain file and the linux-x86 preset put this folder first on
# CMAKE_MODULE_PATH, so `find_package(GTest)` ends here instead of in CMake's module, which would
# look for an installed GoogleTest, and Debian installs one for 64-bit Linux only. Debian's
# googletest package ships the sources in /usr/src/googletest; another tree can be named with
# GTEST_SOURCE_DIR. The result is the same imported names a native build has: GTest::gtest,
# GTest::gtest_main, GTest::gmock, GTest::gmock_main.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources for a target with no GoogleTest installed")

if(NOT TARGET GTest::gtest AND EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
  set(INSTALL_GTEST OFF)
  # GoogleTest keeps its own warning flags; the project's (with -Werror) are for its own code
  # and are withheld from this one subdirectory.
  get_directory_property(_bmbench_compile_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${_bmbench_compile_options}")
  unset(_bmbench_compile_options)
endif()

include(FindPackageHandleStandardArgs)
if(TARGET GTest::gtest)
  set(GTEST_FOUND_FROM_SOURCE ${GTEST_SOURCE_DIR})
endif()
find_package_handle_standard_args(GTest
  REQUIRED_VARS GTEST_FOUND_FROM_SOURCE
  FAIL_MESSAGE "No GoogleTest sources in GTEST_SOURCE_DIR=${GTEST_SOURCE_DIR} (Debian: apt-get install googletest)")
