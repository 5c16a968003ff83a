#!/usr/bin/env bash
# Cross-builds the module, the host library, velkor-sim and the tests for Windows x64 with
# Debian's mingw-w64 GCC into build-windows/ (BUILD_WINDOWS_DIR). Runs nothing; the tests run
# under Wine with scripts/test-windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_WINDOWS_DIR:-build-windows}
packages=(cmake g++-mingw-w64-x86-64-posix googletest libcli11-dev libz-mingw-w64-dev)
bash scripts/install-packages.sh "${packages[@]}"
# The "windows" preset of CMakePresets.json: Release (no debug information: linking the programs
# with the static C++ runtime is then much quicker), Wine as the tests' emulator.
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"
