# The search test support that needs no test framework (search_support.h): the shared case
# table, the naive reference search, the byte printer and the pattern generator. Both the
# GoogleTest suites (tests/) and the fuzzer (fuzz/) link it; a build configures one of the two.
add_library(bmsearch_testing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/search_cases.cpp ${CMAKE_CURRENT_LIST_DIR}/search_reference.cpp)
target_include_directories(bmsearch_testing PUBLIC ${PROJECT_SOURCE_DIR})
