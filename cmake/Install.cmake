# What `cmake --install` puts into a prefix, in two components:
#   Runtime      velkor-sim, the host library, the Corvane module, README, licence, guides,
#                examples (what the release packages hold, cmake/Packaging.cmake)
#   Development  the interface headers, the plugin base class's static library, the host
#                library's import library (Windows), the test library Velkor::test, the CMake
#                package Velkor (find_package(Velkor)), whose version is the plugin interface's
#                (kApiVersion), and on Windows the mingw-w64 toolchain file
include(CMakePackageConfigHelpers)

# The release packages put the documents at the top of the unpacked folder, with an out/ folder
# that the examples write their pictures to; an installed kit keeps them in the doc folder.
option(CORVANE_PACKAGE_LAYOUT "Install the documents at the top of the prefix, as the release packages have them" OFF)
if(CORVANE_PACKAGE_LAYOUT)
  set(corvane_docdir .)
else()
  set(corvane_docdir ${CMAKE_INSTALL_DOCDIR})
endif()
set(velkor_cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/Velkor)

# The programs and the module find the host library in the prefix's library folder.
file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
if(NOT WIN32)
  set(rpath "$ORIGIN")
  if(bin_to_lib)
    set(rpath "$ORIGIN/${bin_to_lib}")
  endif()
  if(TARGET Corvane)
    set_target_properties(Corvane PROPERTIES INSTALL_RPATH "${rpath}")
  endif()
  if(TARGET velkor-sim)
    set_target_properties(velkor-sim PROPERTIES INSTALL_RPATH "${rpath}")
  endif()
endif()

install(TARGETS velkor_interface velkor_plugin EXPORT VelkorTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(TARGETS velkor_host EXPORT VelkorTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
if(TARGET velkor-sim)
  install(TARGETS velkor-sim EXPORT VelkorTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
endif()
# Beside velkor-sim, which loads the module beside it when no --plugin is given.
if(TARGET Corvane)
  install(TARGETS Corvane LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
endif()

# The kit's headers sit in a folder of the project's own, include/velkor/, which the targets put
# on the include path: a plugin includes them as in this tree ("host/VelkorPlugin.h").
set(velkor_includedir ${CMAKE_INSTALL_INCLUDEDIR}/velkor)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/ DESTINATION ${velkor_includedir}/host
  COMPONENT Development FILES_MATCHING PATTERN "*.h")
# The test library for plugin authors (Velkor::test), with the headers its own include.
install(TARGETS velkor_test velkor_inprocess_host EXPORT VelkorTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kit_test/ DESTINATION ${velkor_includedir}/kit_test
  COMPONENT Development FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/inprocess_host/support/Result.h
  DESTINATION ${velkor_includedir}/inprocess_host/support COMPONENT Development)
install(EXPORT VelkorTargets NAMESPACE Velkor:: DESTINATION ${velkor_cmakedir}
  COMPONENT Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VelkorConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VelkorConfig.cmake INSTALL_DESTINATION ${velkor_cmakedir})
# The package's version is the plugin interface's, the API version a module's record carries
# (host/ExportRecord.h), not Corvane's release: find_package(Velkor 73) finds a kit whose host
# loads modules built for version 73.
file(STRINGS ${PROJECT_SOURCE_DIR}/host/ExportRecord.h api_version_line
  REGEX "kApiVersion = [0-9]+")
string(REGEX REPLACE ".*kApiVersion = ([0-9]+).*" "\\1" velkor_api_version "${api_version_line}")
if(NOT velkor_api_version MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no kApiVersion found in host/ExportRecord.h")
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelkorConfigVersion.cmake
  VERSION ${velkor_api_version} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VelkorConfig.cmake ${PROJECT_BINARY_DIR}/VelkorConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/VelkorAddPlugin.cmake ${CMAKE_CURRENT_LIST_DIR}/VelkorAddValidation.cmake
  ${CMAKE_CURRENT_LIST_DIR}/VelkorPlugin.map
  DESTINATION ${velkor_cmakedir} COMPONENT Development)
# A Windows kit brings the toolchain file it was cross-built with, for authors who build their
# plugin for it on Linux: beside the package's files, it makes the kit a place to look for it.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake DESTINATION ${velkor_cmakedir}
    COMPONENT Development)
endif()

# The guides with their pictures, so that the README's and the guides' links work in the
# unpacked folder.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${corvane_docdir} COMPONENT Runtime)
# The README of an installed or unpacked folder is the release's, which names what that folder
# holds (the source checkout's README leads with its scripts and build folder).
install(FILES ${PROJECT_SOURCE_DIR}/README-release.md DESTINATION ${corvane_docdir}
  RENAME README.md COMPONENT Runtime)
# The template plugin beside the kit, for an author to copy (the Windows zip holds the kit).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/template/ DESTINATION ${corvane_docdir}/template
  COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${corvane_docdir}/docs
  COMPONENT Runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${corvane_docdir}/examples
  COMPONENT Runtime)
if(CORVANE_PACKAGE_LAYOUT)
  install(DIRECTORY DESTINATION out COMPONENT Runtime)
endif()
