#!/usr/bin/env bash
# Cross-builds only what a Windows player drops into the game's plugin folder: the module
# Corvane.dll and the host library libvelkor_host.dll it links, with Debian's mingw-w64 GCC,
# into build-windows-module/ (BUILD_WINDOWS_MODULE_DIR). No GoogleTest, tests, benchmarks or
# velkor-sim, so it needs only the compiler and CMake. Usage: scripts/build-windows-module.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_WINDOWS_MODULE_DIR:-build-windows-module}
bash scripts/install-packages.sh cmake g++-mingw-w64-x86-64-posix
cmake --preset windows-module -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target Corvane
echo "module:       $(pwd)/$build/Corvane.dll"
echo "host library: $(pwd)/$build/libvelkor_host.dll"
