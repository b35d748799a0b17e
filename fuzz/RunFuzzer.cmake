# Runs the search fuzzer for a bounded time, from the seed corpus and a fresh working corpus,
# with a fixed random seed, and fails when it reports anything.
#   cmake -DFUZZER=<search_fuzzer> -DSEEDS=<dir> -DWORK=<dir> -DSECONDS=<n>
#         [-DEXPECT_FINDING=<text>] -P RunFuzzer.cmake
# The whole log stays in WORK/fuzzer.log, an input that fails in WORK/findings/; on success
# only libFuzzer's closing lines are printed, among them "Done N runs in S second(s)".
# With EXPECT_FINDING the fuzzer runs a routine that is wrong on purpose, and the run passes
# only when it ends in a finding whose report holds that text: silence means the oracle does
# not check, and a finding of another kind means something else broke.
set(corpus ${WORK}/corpus)
set(findings ${WORK}/findings)
set(log ${WORK}/fuzzer.log)
file(REMOVE_RECURSE ${corpus})
file(MAKE_DIRECTORY ${corpus} ${findings})

# max_len holds the header, the longest text and the longest pattern given as its own bytes.
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -seed=1 -max_len=5200 -timeout=10
          -use_value_profile=1 -print_final_stats=1 -artifact_prefix=${findings}/
          ${corpus} ${SEEDS}
  RESULT_VARIABLE result
  OUTPUT_FILE ${log}
  ERROR_FILE ${log})

if(DEFINED EXPECT_FINDING)
  file(STRINGS ${log} report REGEX "${EXPECT_FINDING}|^  (text|pattern|start) ")
  string(FIND "${report}" "${EXPECT_FINDING}" at)
  if(result EQUAL 0)
    message(FATAL_ERROR "the fuzzer ran ${SECONDS} s on a routine that is wrong on purpose and "
                        "reported nothing: its oracle does not check results (log: ${log})")
  endif()
  if(at EQUAL -1)
    file(READ ${log} text)
    message("${text}")
    message(FATAL_ERROR "the fuzzer stopped (exit ${result}) without reporting "
                        "'${EXPECT_FINDING}'; see the log above, or ${log}")
  endif()
  message("the fuzzer found the routine that is wrong on purpose, as it must:")
  foreach(line IN LISTS report)
    message("${line}")
  endforeach()
  return()
endif()

file(STRINGS ${log} closing REGEX "^(Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb|INFO: seed corpus)")
foreach(line IN LISTS closing)
  message("${line}")
endforeach()
if(NOT result EQUAL 0)
  file(READ ${log} text)
  string(LENGTH "${text}" length)
  if(length GREATER 12000)
    math(EXPR from "${length} - 12000")
    string(SUBSTRING "${text}" ${from} -1 text)
  endif()
  message("${text}")
  message(FATAL_ERROR "the fuzzer reported a finding (exit ${result}); its input is in ${findings}, "
                      "the whole log in ${log}")
endif()
