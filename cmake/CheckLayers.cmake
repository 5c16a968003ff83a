# Build step: every include of every source must stay inside what its folder may use, as the
# table in LayerRules.cmake says; a file in a sub-folder keeps to its folder's row. A header of
# the project is named with its folder ("exercise/TurnGraph.h", "sim/files/OutputGuard.h",
# "inprocess_host/console/Console.h"); standard library headers are the ones named without a
# folder or an extension (<vector>).
# Run as: cmake -DSOURCE_DIR=... -DSTAMP=... -P CheckLayers.cmake
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)

# The folders of the table's rows, to find the row of a file or header in a sub-folder: the
# longest row that holds it (sim/report/x/ is sim/report/'s, unless it has a row of its own).
set(rows)
foreach(rule IN LISTS corvane_layer_rules)
  string(REGEX MATCH "^[^ |]+" row "${rule}")
  list(APPEND rows ${row})
endforeach()
function(row_of folder result_var)
  set(best "")
  foreach(row IN LISTS rows)
    string(LENGTH "${row}" length)
    string(LENGTH "${best}" best_length)
    if((folder STREQUAL row OR folder MATCHES "^${row}/") AND length GREATER best_length)
      set(best ${row})
    endif()
  endforeach()
  if(best STREQUAL "")
    set(best ${folder})
  endif()
  set(${result_var} ${best} PARENT_SCOPE)
endfunction()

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
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    # A file in a sub-folder with a row of its own is checked by that row.
    get_filename_component(source_folder ${name} DIRECTORY)
    row_of(${source_folder} source_row)
    if(NOT source_row STREQUAL folder)
      continue()
    endif()
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "<([^>]*)>")
        set(header ${CMAKE_MATCH_1})
        if(headers STREQUAL "std" AND NOT header MATCHES "^[a-z_]+$")
          list(APPEND problems "${name}: <${header}> is not a C++ standard library header, and ${folder}/ code uses only the standard library")
        endif()
      elseif(line MATCHES "\"([^\"]*)\"")
        set(header ${CMAKE_MATCH_1})
        set(layer "")
        if(header MATCHES "^([a-z_]+(/[a-z_]+)*)/[A-Za-z0-9_]+\\.h$")
          row_of(${CMAKE_MATCH_1} layer)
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
