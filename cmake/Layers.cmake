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
# the same optional scope) and the layer check before it is built. Its links are written where
# it is made, in its folder's CMakeLists.txt, with target_link_libraries; corvane_check_links()
# holds them to the table once every target exists. A target that holds several rooms (the
# in-process host library) is made the room of their parent folder. Where two targets are made
# for one folder, the later one is the folder's target for the layers that use it.
function(corvane_room target folder)
  corvane_layer(${target} ${folder} ${ARGN})
  add_dependencies(${target} corvane_layer_check)
  set_property(GLOBAL APPEND PROPERTY CORVANE_ROOMS "${folder}=${target}")
  # A room whose headers stay its own (the host library, which modules link for the wrapper
  # bodies alone) may be linked by any layer: linking it reaches none of its headers.
  if("${ARGV2}" STREQUAL "PRIVATE")
    set_property(GLOBAL APPEND PROPERTY CORVANE_HEADERLESS_ROOMS ${target})
  endif()
endfunction()

# The folders a folder's rows of the layer table allow it to include, in allowed_var. A row of a
# folder of rooms (inprocess_host/core) counts for the folder's target (inprocess_host).
function(corvane_allowed_folders folder allowed_var)
  set(allowed)
  foreach(rule IN LISTS corvane_layer_rules)
    string(REPLACE "|" ";" fields "${rule}")
    list(GET fields 0 row)
    list(GET fields 1 uses)
    string(STRIP "${row}" row)
    if(row STREQUAL folder OR row MATCHES "^${folder}/")
      separate_arguments(uses UNIX_COMMAND "${uses}")
      list(APPEND allowed ${uses})
    endif()
  endforeach()
  set(${allowed_var} ${allowed} PARENT_SCOPE)
endfunction()

# Fails, naming the room and the link, when a target made by corvane_room links the target of a
# folder that its rows of the layer table (cmake/LayerRules.cmake) do not allow it to include.
# Links to targets that are no room (system libraries: cairo, zlib, SDL2, ...) are the room's
# own business; the layer check says which system headers its files may use.
function(corvane_check_links)
  include(${CORVANE_LAYERS_DIR}/LayerRules.cmake)
  get_property(rooms GLOBAL PROPERTY CORVANE_ROOMS)
  get_property(headerless GLOBAL PROPERTY CORVANE_HEADERLESS_ROOMS)
  set(room_targets)
  foreach(room IN LISTS rooms)
    string(REPLACE "=" ";" pair "${room}")
    list(GET pair 0 folder)
    list(GET pair 1 target)
    list(APPEND room_targets ${target})
    set(folder_of_${target} ${folder})
  endforeach()
  set(problems)
  foreach(room IN LISTS rooms)
    string(REPLACE "=" ";" pair "${room}")
    list(GET pair 0 folder)
    list(GET pair 1 target)
    corvane_allowed_folders(${folder} allowed)
    set(links)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(found ${target} ${property})
      if(found)
        list(APPEND links ${found})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES links)
    foreach(link IN LISTS links)
      # $<LINK_ONLY:x> and $<BUILD_INTERFACE:x> name x.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link})
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          set(link ${aliased})
        endif()
      endif()
      if(NOT link IN_LIST room_targets OR link IN_LIST headerless)
        continue()
      endif()
      set(used ${folder_of_${link}})
      if(used STREQUAL folder)
        continue()
      endif()
      # A folder of rooms named whole in a row (inprocess_host) allows its target.
      set(ok FALSE)
      foreach(may IN LISTS allowed)
        if(may STREQUAL used OR may MATCHES "^${used}/" OR used MATCHES "^${may}/")
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        list(APPEND problems "${target} (${folder}/) links ${link} (${used}/), which its row does not allow")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Link check failed: a room links what it may not include.\n  ${text}\n"
                        "The table of what each folder may include is cmake/LayerRules.cmake.")
  endif()
endfunction()

# A build step that reads every source of every folder in the table, sub-folders too, and
# fails, naming the file, when one includes a folder its layer may not use. Every library of
# the tree depends on it.
function(corvane_layer_check)
  include(${CORVANE_LAYERS_DIR}/LayerRules.cmake)
  set(sources)
  foreach(rule IN LISTS corvane_layer_rules)
    string(REGEX MATCH "^[^ |]+" folder "${rule}")
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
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
