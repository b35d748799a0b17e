# Runs the search fuzzer for a bounded time, from the seed corpus and a fresh working corpus,
# with a fixed random seed, and fails when it reports anything.
#   cmake -DFUZZER=<search_fuzzer> -DSEEDS=<dir> -DWORK=<dir> -DSECONDS=<n> -P RunFuzzer.cmake
# The whole log stays in WORK/fuzzer.log, an input that fails in WORK/findings/; on success
# only libFuzzer's closing lines are printed, among them "Done N runs in S second(s)".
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
