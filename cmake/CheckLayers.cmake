# Build step: every include of every source must stay inside what its folder may use, as the
# table in LayerRules.cmake says. A header of the project is named with its folder
# ("exercise/TurnGraph.h", "sim/files/OutputGuard.h", "inprocess_host/console/Console.h"); standard library headers are the ones
# named without a folder or an extension (<vector>).
# Run as: cmake -DSOURCE_DIR=... -DSTAMP=... -P CheckLayers.cmake
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)

set(problems)
foreach(rule IN LISTS corvane_layer_rules)
  string(REPLACE "|" ";" fields "${rule}")
  list(GET fields 0 folder)
  list(GET fields 1 uses)
  list(GET fields 2 headers)
  string(STRIP "${folder}" folder)
  string(STRIP "${headers}" headers)
  separate_arguments(uses UNIX_COMMAND "${uses}")
  set(allowed ${folder} ${uses})
  file(GLOB sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    foreach(line IN LISTS includes)
      if(line MATCHES "<([^>]*)>")
        set(header ${CMAKE_MATCH_1})
        if(headers STREQUAL "std" AND NOT header MATCHES "^[a-z_]+$")
          list(APPEND problems "${name}: <${header}> is not a C++ standard library header, and ${folder}/ code uses only the standard library")
        endif()
      elseif(line MATCHES "\"([^\"]*)\"")
        set(header ${CMAKE_MATCH_1})
        set(layer "")
        if(header MATCHES "^((sim|inprocess_host)/[a-z_]+)/[A-Za-z0-9_]+\\.h$")
          set(layer ${CMAKE_MATCH_1})
        elseif(header MATCHES "^([a-z_]+)/[A-Za-z0-9_]+\\.h$")
          set(layer ${CMAKE_MATCH_1})
        endif()
        list(FIND allowed "${layer}" at)
        # A folder of rooms named whole (inprocess_host) allows each of its rooms.
        if(at EQUAL -1 AND layer MATCHES "^([a-z_]+)/")
          list(FIND allowed "${CMAKE_MATCH_1}" at)
        endif()
        if(at EQUAL -1)
          list(JOIN allowed "/, " may)
          list(APPEND problems "${name}: \"${header}\" is outside what ${folder}/ may include (${may}/, each as \"folder/File.h\")")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Layer check failed: a file includes what its layer or room must not.\n  ${text}\n"
                      "The table of what each folder may include is cmake/LayerRules.cmake. The "
                      "plugin compiles against host/ (the interface) only; the in-process host and "
                      "the simulator reach it as a module file, never by include.")
endif()
file(TOUCH ${STAMP})
