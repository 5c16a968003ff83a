#!/usr/bin/env bash
# Builds the release packages with CPack into dist/: corvane-VERSION-linux-x86_64.tar.gz (from
# build-package-linux/) and corvane-VERSION-windows-x64.zip (cross-built with mingw-w64 into
# build-package-windows/). Each holds velkor-sim, the module, the host library, README.md,
# LICENSE, docs/ and examples/; the Windows one the plugin kit too (headers, libraries, the CMake
# package). No tests are built. Usage: scripts/package.sh [linux|windows]
set -euo pipefail
cd "$(dirname "$0")/.."
platforms=("$@")
[ ${#platforms[@]} -gt 0 ] || platforms=(linux windows)
mkdir -p dist
for platform in "${platforms[@]}"; do
  # The presets package-linux and package-windows (CMakePresets.json): Release, no tests.
  build=build-package-$platform
  targets=(Corvane velkor-sim)
  case $platform in
    linux)
      bash scripts/install-packages.sh cmake g++ libcairo2-dev fonts-dejavu-core pkg-config \
        libsdl2-dev libcli11-dev libedit-dev zlib1g-dev ;;
    windows)
      bash scripts/install-packages.sh cmake g++-mingw-w64-x86-64-posix libcli11-dev libz-mingw-w64-dev
      # The kit's static libraries (cmake/Packaging.cmake).
      targets+=(velkor_plugin velkor_test) ;;
    *) echo "package.sh: unknown platform $platform (linux or windows)" >&2; exit 2 ;;
  esac
  cmake --preset "package-$platform" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
  (cd "$build" && cpack -B "$(pwd)/../dist" >/dev/null)
done
rm -rf dist/_CPack_Packages
ls -l dist/corvane-*
