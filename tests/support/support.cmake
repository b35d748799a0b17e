# The search test support that needs no test framework (search_support.h): the searchers under
# test (the routines and the peers), the shared case table, the naive reference search, the byte
# printer and the pattern generator. Both the GoogleTest suites (tests/) and the fuzzer (fuzz/)
# link it; a build configures one of the two.
add_library(bmsearch_testing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/search_reference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searchers.cpp)
bmbench_include_folder(bmsearch_testing PUBLIC tests)
target_link_libraries(bmsearch_testing PUBLIC bmsearch bmpeers bmreference)
