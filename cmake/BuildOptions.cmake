# The options every target of this project is built with, given to each target as its own
# (corvane_build_options, called once every target exists) rather than to every target of the
# build: a project that adds this one, and GoogleTest built from its sources, keep theirs.
#   -Wall -Wextra (and -Werror with CORVANE_WERROR)  warnings, as errors in the presets
#   -ffp-contract=off  floating point exactly as written: no fused multiply-add, no fast-math
#   -fno-gnu-unique    g++ gives inline and template statics STB_GNU_UNIQUE binding, and glibc
#                      never unloads a library that has such symbols: dlclose would leave a
#                      plugin module, its plugin handle and its exercises in place
#   -Wno-restrict      GCC 12 at -O2 and above warns wrongly about overlapping copies inside
#                      std::string's own operator+ (GCC bug 105329)
#   sanitizers         with CORVANE_SANITIZE or CORVANE_FUZZ, compiled and linked
#   -static (Windows)  the compiler's runtime (libgcc, libstdc++, winpthread) linked into every
#                      DLL and program, so that none needs a DLL of the compiler beside it
# They come before a target's own options, so that a target's own (the portable math's copy
# built with a consumer's flags) and a source's own (base/) win.
include_guard(GLOBAL)

# The targets made in dir and the folders below it, in targets_var.
function(corvane_targets_below dir targets_var)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    # Only this project's folders: GoogleTest's sources lie outside it.
    file(RELATIVE_PATH inside ${PROJECT_SOURCE_DIR} ${subdirectory})
    if(inside MATCHES "^\\.\\./")
      continue()
    endif()
    corvane_targets_below(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${targets_var} ${targets} PARENT_SCOPE)
endfunction()

function(corvane_build_options)
  set(compile -Wall -Wextra -ffp-contract=off)
  set(link)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND compile -fno-gnu-unique)
    if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      list(APPEND compile -Wno-restrict)
    endif()
  endif()
  if(CORVANE_WERROR)
    list(APPEND compile -Werror)
  endif()
  if(CORVANE_SANITIZE OR CORVANE_FUZZ)
    set(sanitizers address,undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # clang's undefined set leaves out float-cast-overflow; ask for it by name.
      set(sanitizers address,undefined,float-cast-overflow)
    endif()
    list(APPEND compile -fsanitize=${sanitizers} -fno-sanitize-recover=all
         -fno-omit-frame-pointer)
    list(APPEND link -fsanitize=${sanitizers} -fno-sanitize-recover=all)
  endif()
  if(WIN32)
    list(APPEND link -static)
  endif()
  corvane_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(own ${target} COMPILE_OPTIONS)
    if(NOT own)
      set(own)
    endif()
    set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS ${compile} ${own})
    if(link AND type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      get_target_property(own ${target} LINK_OPTIONS)
      if(NOT own)
        set(own)
      endif()
      set_property(TARGET ${target} PROPERTY LINK_OPTIONS ${link} ${own})
    endif()
  endforeach()
endfunction()
