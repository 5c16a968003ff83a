# velkor_add_validation(TARGET [STRICTNESS N] [SCENARIO FILE] [SKIP_FILE FILE] [NAME TEST]):
# a CTest test that runs the validator (velkor-sim --validate) on the plugin module TARGET and
# passes only when no check fails. STRICTNESS is 1 to 10 (default 5); SCENARIO is a velkor-sim
# script to drive the plugin with instead of the built-in drive; SKIP_FILE lists the checks the
# project skips, each with its reason (by default validate.skip beside the calling
# CMakeLists.txt, when there is one). The test is named TARGET.validate unless NAME is given,
# and writes its results as JUnit XML to TEST.junit.xml in the build folder, for a CI system.
# Each run takes a seed of its own and prints it; the FAIL line of a check gives the command
# that replays it.
include_guard(GLOBAL)

function(velkor_add_validation target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "STRICTNESS;SCENARIO;SKIP_FILE;NAME" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velkor_add_validation: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "velkor_add_validation: ${target} is no target")
  endif()
  if(NOT TARGET Velkor::velkor-sim)
    message(FATAL_ERROR "velkor_add_validation: the kit's velkor-sim is not here")
  endif()
  if(NOT arg_STRICTNESS)
    set(arg_STRICTNESS 5)
  endif()
  if(NOT arg_STRICTNESS MATCHES "^([1-9]|10)$")
    message(FATAL_ERROR "velkor_add_validation: STRICTNESS is 1 to 10, not ${arg_STRICTNESS}")
  endif()
  if(NOT arg_NAME)
    set(arg_NAME ${target}.validate)
  endif()
  set(command Velkor::velkor-sim --validate $<TARGET_FILE:${target}> --strictness ${arg_STRICTNESS}
    --junit ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.junit.xml)
  if(arg_SCENARIO)
    cmake_path(ABSOLUTE_PATH arg_SCENARIO BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND command --scenario ${arg_SCENARIO})
  endif()
  if(NOT arg_SKIP_FILE AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/validate.skip)
    set(arg_SKIP_FILE ${CMAKE_CURRENT_SOURCE_DIR}/validate.skip)
  endif()
  if(arg_SKIP_FILE)
    cmake_path(ABSOLUTE_PATH arg_SKIP_FILE BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND command --skip-file ${arg_SKIP_FILE})
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${command})
  # Each check has the level's time limit of its own (three minutes at most); the whole run
  # takes seconds on a plugin that keeps to its budgets.
  set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT 1800)
endfunction()
