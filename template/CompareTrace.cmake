# Runs velkor-sim on the scenario and compares its trace with the expected one; on a difference
# shows the two files' differing lines and fails. With UPDATE set, writes the expected file.
# Run as: cmake -DVELKOR_SIM=... -DPLUGIN=... -DSCRIPT=... -DEXPECTED=... -DACTUAL=...
#         [-DUPDATE=1] -P CompareTrace.cmake
execute_process(COMMAND ${VELKOR_SIM} --plugin ${PLUGIN} --trace ${ACTUAL} ${SCRIPT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "velkor-sim ended with status ${status}")
endif()
if(UPDATE)
  file(COPY_FILE ${ACTUAL} ${EXPECTED})
  message(STATUS "wrote ${EXPECTED}")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL}
  RESULT_VARIABLE different)
if(different)
  find_program(DIFF diff)
  if(DIFF)
    execute_process(COMMAND ${DIFF} -u ${EXPECTED} ${ACTUAL})
  endif()
  message(FATAL_ERROR "the trace ${ACTUAL} differs from ${EXPECTED}")
endif()
