# The build's two checks of the layer table on small trees of their own: the include check
# (cmake/CheckLayers.cmake) reads files in sub-folders of a room as the room's, and the link
# check (corvane_check_links) refuses a room's link to a folder its row does not allow.
# Run as: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P LayerChecks.cmake
file(REMOVE_RECURSE ${WORK_DIR})

# Runs the include check on a tree of the given files ("path|text" each); ok_var says whether
# it passed, out_var what it said.
function(check_includes ok_var out_var)
  set(tree ${WORK_DIR}/tree)
  file(REMOVE_RECURSE ${tree})
  foreach(entry IN LISTS ARGN)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 text)
    file(WRITE ${tree}/${path} "${text}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DSTAMP=${WORK_DIR}/stamp
                  -P ${SOURCE_DIR}/cmake/CheckLayers.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    set(${ok_var} TRUE PARENT_SCOPE)
  else()
    set(${ok_var} FALSE PARENT_SCOPE)
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

check_includes(ok out
  "sim/files/extra/Deep.h|#include \"sim/files/extra/Other.h\"\n#include \"inprocess_host/support/Result.h\""
  "sim/files/extra/Other.h|#include \"sim/files/InputFile.h\""
  "sim/app/Uses.cpp|#include \"sim/files/extra/Deep.h\"")
if(NOT ok)
  message(FATAL_ERROR "a room's sub-folder within the rules was refused:\n${out}")
endif()
check_includes(ok out
  "sim/files/extra/Deep.h|#include \"sim/script/Simulator.h\"")
if(ok OR NOT out MATCHES "sim/files/extra/Deep.h: \"sim/script/Simulator.h\" is outside")
  message(FATAL_ERROR "a sub-folder's include beyond its room passed the check:\n${out}")
endif()
check_includes(ok out "plugin/deep/Thing.cpp|#include <unistd.h>")
if(ok OR NOT out MATCHES "plugin/deep/Thing.cpp: <unistd.h> is not a C\\+\\+ standard")
  message(FATAL_ERROR "a system header in a sub-folder of the plugin passed the check:\n${out}")
endif()

foreach(bad IN ITEMS OFF ON)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/layers/links
                  -B ${WORK_DIR}/links-${bad} -DCORVANE_SOURCE_DIR=${SOURCE_DIR} -DBAD_LINK=${bad}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(bad AND (result EQUAL 0 OR NOT out MATCHES "files_room \\(sim/files/\\) links script_room"))
    message(FATAL_ERROR "a link against the table was not refused:\n${out}")
  elseif(NOT bad AND NOT result EQUAL 0)
    message(FATAL_ERROR "links within the table were refused:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
