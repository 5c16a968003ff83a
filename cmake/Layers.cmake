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

# Makes TARGET the layer or room of FOLDER: the include root of FOLDER (as corvane_layer, with
# the same optional scope), the layer check before it is built, and links to the targets of the
# folders that FOLDER's rows of the layer table (cmake/LayerRules.cmake) allow it to include.
# The table is the one statement of the rule: the links are made from it by
# corvane_link_layers() once every layer's target exists, so they are never written by hand
# a second time. A target that holds several rooms (the in-process host library) is made the
# room of their parent folder and takes the links of all their rows. Where two targets are
# made for one folder, the later one is the folder's target for the layers that use it.
function(corvane_room target folder)
  corvane_layer(${target} ${folder} ${ARGN})
  add_dependencies(${target} corvane_layer_check)
  set_property(GLOBAL APPEND PROPERTY CORVANE_ROOMS "${folder}=${target}")
endfunction()

# Links every target made by corvane_room to the targets of the folders its rows allow; fails
# naming the folder when a row allows a folder that no target was made for.
function(corvane_link_layers)
  include(${CORVANE_LAYERS_DIR}/LayerRules.cmake)
  get_property(rooms GLOBAL PROPERTY CORVANE_ROOMS)
  foreach(room IN LISTS rooms)
    string(REPLACE "=" ";" pair "${room}")
    list(GET pair 0 folder)
    list(GET pair 1 target)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set(target_of_${key} ${target})
  endforeach()
  foreach(room IN LISTS rooms)
    string(REPLACE "=" ";" pair "${room}")
    list(GET pair 0 folder)
    list(GET pair 1 target)
    set(links)
    foreach(rule IN LISTS corvane_layer_rules)
      string(REPLACE "|" ";" fields "${rule}")
      list(GET fields 0 row)
      list(GET fields 1 uses)
      string(STRIP "${row}" row)
      if(NOT (row STREQUAL folder OR row MATCHES "^${folder}/"))
        continue()
      endif()
      separate_arguments(uses UNIX_COMMAND "${uses}")
      foreach(use IN LISTS uses)
        # A room's neighbours inside the same target are no link.
        if(use STREQUAL folder OR use MATCHES "^${folder}/")
          continue()
        endif()
        string(MAKE_C_IDENTIFIER "${use}" key)
        if(NOT DEFINED target_of_${key} AND use MATCHES "^([a-z_]+)/")
          string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" key)
        endif()
        if(NOT DEFINED target_of_${key})
          message(FATAL_ERROR "cmake/LayerRules.cmake: ${row}/ may include ${use}/, but no target "
                              "was made for ${use}/ with corvane_room()")
        endif()
        if(NOT target_of_${key} STREQUAL target)
          list(APPEND links ${target_of_${key}})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES links)
    get_target_property(type ${target} TYPE)
    set(scope PUBLIC)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(scope INTERFACE)
    endif()
    if(links)
      target_link_libraries(${target} ${scope} ${links})
    endif()
  endforeach()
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
