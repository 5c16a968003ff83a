# The layers of the tree and the rules that keep them apart (the table is cmake/LayerRules.cmake).
#
# Headers are included with their folder ("host/Records.h", "sim/script/Simulator.h"). Each
# folder is reached through an include root of its own that holds only that folder, so a target
# can include exactly the folders of the targets it links, and nothing else. There are no global
# include directories. Paths are the project's own (PROJECT_SOURCE_DIR), so the project also
# builds as a subproject of another.
set(CORVANE_LAYERS_DIR ${CMAKE_CURRENT_LIST_DIR})

# Gives TARGET the include root of FOLDER, a folder of the project such as "host" or
# "sim/script": PUBLIC (INTERFACE for interface libraries), or the scope given as a third word.
function(corvane_layer target folder)
  string(REPLACE "/" "_" root_name ${folder})
  set(root ${PROJECT_BINARY_DIR}/include/${root_name})
  if(NOT EXISTS ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(scope PUBLIC)
  get_target_property(type ${target} TYPE)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  # The include root is a folder of the build tree: an installed target has its own (the kit's
  # include folder, cmake/Install.cmake).
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()

# A build step that reads every source of every folder in the table and fails, naming the file,
# when one includes a folder its layer may not use. Every library of the tree depends on it.
function(corvane_layer_check)
  include(${CORVANE_LAYERS_DIR}/LayerRules.cmake)
  set(sources)
  foreach(rule IN LISTS corvane_layer_rules)
    string(REGEX MATCH "^[^ |]+" folder "${rule}")
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
         ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(stamp ${PROJECT_BINARY_DIR}/layer-check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${CORVANE_LAYERS_DIR}/CheckLayers.cmake
    DEPENDS ${sources} ${CORVANE_LAYERS_DIR}/CheckLayers.cmake
            ${CORVANE_LAYERS_DIR}/LayerRules.cmake
    COMMENT "Checking the includes of the layers and rooms"
    VERBATIM)
  add_custom_target(corvane_layer_check DEPENDS ${stamp})
endfunction()
