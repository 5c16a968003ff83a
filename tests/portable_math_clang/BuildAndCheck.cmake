# Builds tests/portable_math_clang with clang++, checks that the portable math's object code
# holds AVX arithmetic but no fused multiply-add, and runs its tests where the processor has
# FMA (elsewhere the object code is all that can be checked).
# Run as: cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DCLANGXX=... -DOBJDUMP=... [-DLAUNCHER=...]
#         -P BuildAndCheck.cmake
foreach(step configure build)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/portable_math_clang -B ${BINARY_DIR}
      -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCORVANE_SOURCE_DIR=${SOURCE_DIR})
  else()
    set(command ${CMAKE_COMMAND} --build ${BINARY_DIR})
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "clang build: ${step} failed:\n${out}")
  endif()
endforeach()

file(GLOB_RECURSE objects ${BINARY_DIR}/base/*PortableMath.cpp.o)
if(NOT objects)
  message(FATAL_ERROR "no object file of PortableMath.cpp under ${BINARY_DIR}/base")
endif()
execute_process(COMMAND ${OBJDUMP} -d ${objects} RESULT_VARIABLE status OUTPUT_VARIABLE code)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump -d ${objects} failed")
endif()
if(NOT code MATCHES "vmulsd")
  message(FATAL_ERROR "PortableMath.cpp was not built for AVX (no vmulsd): the test shows nothing")
endif()
string(REGEX MATCHALL "[^\n]*vf(n)?m(add|sub)[^\n]*" fused "${code}")
if(fused)
  list(LENGTH fused count)
  list(GET fused 0 first)
  message(FATAL_ERROR "clang fused ${count} multiply-adds in PortableMath.cpp, e.g.\n${first}")
endif()

file(STRINGS /proc/cpuinfo fma_flags REGEX "^flags.* fma( |$)" LIMIT_COUNT 1)
file(STRINGS /proc/cpuinfo avx2_flags REGEX "^flags.* avx2( |$)" LIMIT_COUNT 1)
if(NOT fma_flags OR NOT avx2_flags)
  message(STATUS "no fused multiply-add in the object code; this processor has no FMA or AVX2, "
    "so the tests were not run")
  return()
endif()
execute_process(COMMAND ${BINARY_DIR}/portable_math_test RESULT_VARIABLE status
  OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the tests fail on the clang build:\n${out}")
endif()
message(STATUS "no fused multiply-add in the object code, and the tests pass")
