# Included at the end of project(bmbench) by the MinGW-w64 toolchain file.
#
# The target wine_prefix, part of `all`, creates and initialises the Wine prefix the tests run
# in. ctest lists the tests of each test program by running it under Wine before any test
# starts, and waits only a few seconds for that; a prefix made at that moment would not be
# ready in time. Without Wine there is no such target: the programs still build, and the tests
# say what is missing when they run.
find_program(BMBENCH_WINE_EXECUTABLE wine)
if(BMBENCH_WINE_EXECUTABLE)
  add_custom_command(
    OUTPUT ${BMBENCH_WINE_PREFIX}/.bmbench-initialised
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --prepare
    COMMENT "Preparing the Wine prefix ${BMBENCH_WINE_PREFIX}"
    VERBATIM)
  add_custom_target(wine_prefix ALL DEPENDS ${BMBENCH_WINE_PREFIX}/.bmbench-initialised)
else()
  message(STATUS "wine not found: the Windows programs build, their tests cannot run")
endif()
