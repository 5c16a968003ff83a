#!/usr/bin/env bash
# Cross-builds for Windows (scripts/build-windows.sh) and runs every test under Wine through
# CTest: headless, quiet, in a Wine prefix under the build folder (scripts/wine-run.sh). Then
# builds the template plugin against the Windows kit as an author does, and runs its tests under
# Wine too.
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

# The kit as the Windows zip holds it (cmake/Install.cmake's two components, installed from this
# build into a temporary folder), and the template built against it with the kit's toolchain
# file alone to find it: the module as a DLL, the library test with the GoogleTest built above.
# Both of its tests run under Wine, the build's emulator. Only the template's two files are
# compiled here.
echo "test-windows: the template against the Windows kit"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for component in Runtime Development; do
  cmake --install "$build" --prefix "$work/kit" --component "$component" >/dev/null
done
gtest=$(sed -n 's/^CORVANE_GTEST_SOURCE_DIR:PATH=//p' "$build/CMakeCache.txt")
template=$work/template-build
if ! { cmake -S template -B "$template" \
         --toolchain "$work/kit/lib/cmake/Velkor/mingw-w64-x86_64.cmake" \
         -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" \
         -DCMAKE_CROSSCOMPILING_EMULATOR="$(pwd)/scripts/wine-run.sh" \
         -DGTEST_INCLUDE_DIR="$gtest/googletest/include" \
         -DGTEST_LIBRARY="$(pwd)/$build/lib/libgtest.a" \
         -DGTEST_MAIN_LIBRARY="$(pwd)/$build/lib/libgtest_main.a" &&
       cmake --build "$template" -j "$(nproc)"; } >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "test-windows: the template did not build against the Windows kit" >&2
  exit 1
fi
for file in TouchCounter.dll TouchCounterTest.exe; do
  if [ ! -f "$template/$file" ]; then
    echo "test-windows: the template's build against the Windows kit made no $file" >&2
    exit 1
  fi
done
ctest --test-dir "$template" --output-on-failure -j "$(nproc)"
