# The layers of the tree and the rules that keep them apart.
#
# Headers are included with their folder ("host/Records.h"). Each folder is reached through an
# include root of its own that holds only that folder, so a target can include exactly the
# folders of the targets it links, and nothing else. There are no global include directories.
#
# corvane_layer_check() adds a build step that reads every plugin-side source (host/,
# exercise/, exercises/, plugin/) and fails with a clear message when one includes a folder
# its layer may not use, or a header that is not the C++ standard library's.

# Gives TARGET the include root of FOLDER (PUBLIC, or INTERFACE for interface libraries).
function(corvane_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

function(corvane_layer_check)
  set(folders host exercise exercises plugin)
  set(sources)
  foreach(folder IN LISTS folders)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h
         ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/layer-check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the includes of the plugin layers"
    VERBATIM)
  add_custom_target(corvane_layer_check DEPENDS ${stamp})
endfunction()
