# The release packages (CPack): corvane-VERSION-linux-x86_64.tar.gz and
# corvane-VERSION-windows-x64.zip, each one folder holding the Runtime component: bin/ with
# velkor-sim, the Corvane module and (Windows) the host DLL, lib/ with the host library (Linux),
# README.md (README-release.md), LICENSE, docs/, examples/ and an empty out/ for the examples'
# pictures.
# The Windows zip holds the Development component too, the plugin kit as cmake/Install.cmake
# installs it (include/, lib/ with the import library and the static libraries, lib/cmake/Velkor,
# template/):
# a Windows author has no build of this project to install the kit from, as a Linux author does.
# scripts/package.sh builds both.
if(WIN32)
  set(corvane_platform windows-x64)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_COMPONENTS_ALL Runtime Development)
else()
  set(corvane_platform linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_GENERATOR TGZ)
  # The Runtime component only: no headers, no CMake package.
  set(CPACK_COMPONENTS_ALL Runtime)
endif()
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "The Corvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Corvane, a turn-practice plugin, with its headless host velkor-sim")
set(CPACK_PACKAGE_FILE_NAME corvane-${PROJECT_VERSION}-${corvane_platform})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README-release.md)
# One archive of the components named above. (A monolithic archive would hold every component.)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_ARCHIVE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)
