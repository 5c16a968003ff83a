#!/usr/bin/env bash
# Cross-builds for Windows (scripts/build-windows.sh) and runs every test under Wine through
# CTest: headless, quiet, in a Wine prefix under the build folder (scripts/wine-run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_WINDOWS_DIR:-build-windows}
packages=(wine wine64)
bash scripts/install-packages.sh "${packages[@]}"
bash scripts/build-windows.sh
# Make the Wine prefix once, before the tests run side by side.
export WINEPREFIX=${WINEPREFIX:-$(pwd)/$build/wine-prefix}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY= wineboot --init >/dev/null 2>&1 || true
  wineserver --wait || true
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
