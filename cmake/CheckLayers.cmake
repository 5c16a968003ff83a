# Build step: every include of a plugin-side source must stay inside its layer.
#   host/       the interface: host/ and the standard library
#   exercise/   + exercise/
#   exercises/  + exercises/
#   plugin/     + plugin/
# Standard library headers are the ones named without a folder or an extension (<vector>).
# Run as: cmake -DSOURCE_DIR=... -DSTAMP=... -P CheckLayers.cmake
set(allowed_host host)
set(allowed_exercise host exercise)
set(allowed_exercises host exercise exercises)
set(allowed_plugin host exercise exercises plugin)

set(problems)
foreach(folder host exercise exercises plugin)
  file(GLOB sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    foreach(line IN LISTS includes)
      if(line MATCHES "<([^>]*)>")
        set(header ${CMAKE_MATCH_1})
        if(NOT header MATCHES "^[a-z_]+$")
          list(APPEND problems "${name}: <${header}> is not a C++ standard library header, and ${folder}/ code uses only the standard library")
        endif()
      elseif(line MATCHES "\"([^\"]*)\"")
        set(header ${CMAKE_MATCH_1})
        set(layer "")
        if(header MATCHES "^([a-z_]+)/[A-Za-z0-9_]+\\.h$")
          set(layer ${CMAKE_MATCH_1})
        endif()
        list(FIND allowed_${folder} "${layer}" at)
        if(at EQUAL -1)
          list(JOIN allowed_${folder} "/, " may)
          list(APPEND problems "${name}: \"${header}\" is outside what ${folder}/ may include (${may}/, each as \"folder/File.h\")")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Layer check failed: plugin code includes what it must not.\n  ${text}\n"
                      "The plugin compiles against host/ (the interface) only; the in-process "
                      "host and the simulator are reached as a module file, never included.")
endif()
file(TOUCH ${STAMP})
