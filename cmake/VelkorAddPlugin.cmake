# velkor_add_plugin(NAME SOURCES ...): builds a plugin module that the host's loader accepts.
# The same file serves the project's own build, a build that adds the project as a subproject and
# an installed kit (find_package(Velkor)); the export list sits beside it in every case.
include_guard(GLOBAL)

# Kept globally so that the function finds the export list whichever folder calls it.
set_property(GLOBAL PROPERTY VELKOR_PLUGIN_EXPORT_LIST ${CMAKE_CURRENT_LIST_DIR}/VelkorPlugin.map)

# Makes the module NAME (NAME.so, NAME.dll on Windows) from SOURCES and what the target
# Velkor::plugin brings: the plugin base class's static library linked in, the interface headers
# (which ask for C++20) and the host library. The module exports its entry points getPlugin and deleteMe, its record
# exports and the base class, nothing else: everything is hidden unless marked VELKOR_EXPORT
# (host/Export.h), and on Linux the export list keeps only those names. Every symbol must be
# resolved when the module is linked, unless VELKOR_PLUGIN_ALLOW_UNDEFINED is set (for a
# sanitizer build, whose runtime comes from the host program).
function(velkor_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velkor_add_plugin: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${name} MODULE ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE Velkor::plugin)
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # g++ gives inline and template statics STB_GNU_UNIQUE binding, and glibc never unloads a
  # library that has such symbols: unloading or reloading the module would keep the old one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fno-gnu-unique)
  endif()
  if(WIN32)
    set_target_properties(${name} PROPERTIES SUFFIX ".dll")
    # The compiler's runtime (libgcc, libstdc++, winpthread) linked in, as in the kit's own DLL
    # and programs: the module needs no DLL of the compiler beside it, only the host's.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_link_options(${name} PRIVATE -static)
    endif()
  else()
    get_property(export_list GLOBAL PROPERTY VELKOR_PLUGIN_EXPORT_LIST)
    set_target_properties(${name} PROPERTIES SUFFIX ".so")
    target_link_options(${name} PRIVATE "LINKER:--version-script=${export_list}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${export_list})
    if(NOT VELKOR_PLUGIN_ALLOW_UNDEFINED)
      target_link_options(${name} PRIVATE "LINKER:--no-undefined")
    endif()
  endif()
endfunction()
