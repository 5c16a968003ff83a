#!/usr/bin/env bash
# Builds the release packages (scripts/package.sh), checks that each archive holds what a player
# needs, the Linux one nothing of the kit's development part, the Windows one the kit and nothing
# built for Linux, and runs every example scenario from each unpacked folder (the Windows one
# under Wine): each trace must be the one accepted on Linux and each picture written (PNG on
# Linux, SVG on Windows, checked by xmllint).
# Usage: scripts/test-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh wine wine64 libxml2-utils
bash scripts/package.sh >/dev/null
version=$(sed -n 's/^project(Corvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Checks that the listing of an archive holds every path in the expected list.
check_listing() {
  local archive=$1 listing=$2
  shift 2
  for path in "$@"; do
    if ! grep -qx "$path" "$listing"; then
      echo "test-package: $archive lacks $path" >&2
      failed=1
    fi
  done
}

# Checks that the listing of an archive has no path matching the pattern (grep's basic regular
# expressions), saying what such a path would be.
refuse_listing() {
  local archive=$1 listing=$2 pattern=$3 what=$4
  if grep -q "$pattern" "$listing"; then
    echo "test-package: $archive holds $what:" >&2
    grep "$pattern" "$listing" | head -5 >&2
    failed=1
  fi
}

# What both archives hold.
common=(README.md LICENSE CHANGELOG.md docs/players-guide.md docs/images/free_turn_graph.png
  examples/free_turn.vsim examples/replay_turn.csv)

# The Linux archive is for players: no kit (an author installs it from a build).
linux=corvane-$version-linux-x86_64
cmake -E tar tf "dist/$linux.tar.gz" | sed 's,/$,,' >"$work/linux.txt"
check_listing "$linux.tar.gz" "$work/linux.txt" "${common[@]/#/$linux/}" "$linux/bin/velkor-sim" \
  "$linux/bin/Corvane.so" "$linux/lib/libvelkor_host.so" "$linux/out"
refuse_listing "$linux.tar.gz" "$work/linux.txt" '/include/\|\.cmake$' "the kit's headers or CMake files"

# The Windows archive holds the kit as well: the interface and test headers, the host DLL's
# import library, the plugin base class's and the test library's static libraries and the CMake
# package; nothing built for Linux.
windows=corvane-$version-windows-x64
kit=(include/velkor/host/VelkorPlugin.h include/velkor/host/Export.h
  include/velkor/host/ExportRecord.h include/velkor/kit_test/PluginSession.h
  include/velkor/kit_test/DrawCall.h include/velkor/inprocess_host/support/Result.h
  lib/libvelkor_host.dll.a lib/libvelkor_plugin.a
  lib/libvelkor_test.a lib/cmake/Velkor/VelkorConfig.cmake
  lib/cmake/Velkor/VelkorConfigVersion.cmake lib/cmake/Velkor/VelkorTargets.cmake
  lib/cmake/Velkor/VelkorAddPlugin.cmake lib/cmake/Velkor/VelkorAddValidation.cmake
  lib/cmake/Velkor/mingw-w64-x86_64.cmake template/CMakeLists.txt template/TouchCounter.cpp
  template/touches.vsim template/touches.profile template/touches.trace)
cmake -E tar tf "dist/$windows.zip" | sed 's,/$,,' >"$work/windows.txt"
check_listing "$windows.zip" "$work/windows.txt" "${common[@]/#/$windows/}" \
  "$windows/bin/velkor-sim.exe" "$windows/bin/Corvane.dll" "$windows/bin/libvelkor_host.dll" \
  "${kit[@]/#/$windows/}"
refuse_listing "$windows.zip" "$work/windows.txt" '\.so$\|\.so\.\|/bin/velkor-sim$' \
  "files built for Linux"

# Every example scenario from an unpacked folder, as the README tells a player to run one: the
# program finds the module beside it and the host library under the folder, nowhere else. Each
# trace must be the accepted one and each picture the script names must be written (for a .png
# name, FILE.svg where the program has no PNG painter).
# Usage: run_examples FOLDER PICTURE-EXTENSION PROGRAM [WRAPPER...]
run_examples() {
  local folder=$1 extension=$2
  shift 2
  local example name picture
  for example in "$folder"/examples/*.vsim; do
    name=$(basename "$example" .vsim)
    if ! (cd "$folder" && env -u LD_LIBRARY_PATH "$@" --trace "out/$name.trace" \
          "examples/$name.vsim" >/dev/null 2>"$work/run.log"); then
      echo "test-package: $name failed in $(basename "$folder"):" >&2
      cat "$work/run.log" >&2
      failed=1
      continue
    fi
    if ! cmp -s "tests/sim/examples/$name.trace" "$folder/out/$name.trace"; then
      echo "test-package: $(basename "$folder"): the trace of $name differs from the accepted one" >&2
      failed=1
    fi
    for picture in $(sed -n 's,^sim_png \.\./out/\(.*\)\.png$,\1,p' "$example"); do
      if [ ! -s "$folder/out/$picture.$extension" ]; then
        echo "test-package: $(basename "$folder"): $name wrote no out/$picture.$extension" >&2
        failed=1
      elif [ "$extension" = svg ] && ! xmllint --noout "$folder/out/$picture.svg"; then
        echo "test-package: $(basename "$folder"): out/$picture.svg is not well-formed" >&2
        failed=1
      fi
    done
  done
}

for archive in "dist/$linux.tar.gz" "dist/$windows.zip"; do
  (cd "$work" && cmake -E tar xf "$OLDPWD/$archive")
done
# Every program, DLL and library in the Windows folder is built for Windows x64: each object
# file's format is PE (an ELF object in a static library would link on Linux only).
while IFS= read -r -d '' binary; do
  formats=$(x86_64-w64-mingw32-objdump -f "$binary" 2>&1 | sed -n 's/.*file format //p')
  if [ -z "$formats" ] || grep -qv '^pei\?-x86-64$' <<<"$formats"; then
    echo "test-package: $windows: $binary is not built for Windows x64" >&2
    failed=1
  fi
done < <(find "$work/$windows" -type f \( -name '*.exe' -o -name '*.dll' -o -name '*.a' \) -print0)
run_examples "$work/$linux" png bin/velkor-sim
# Under Wine, in a prefix of its own made once (scripts/wine-run.sh).
export WINEPREFIX=$work/wine-prefix
WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY= wineboot --init >/dev/null 2>&1 || true
run_examples "$work/$windows" svg "$(pwd)/scripts/wine-run.sh" bin/velkor-sim.exe
# The unpacked README is the release's: it names no script or build folder of the sources.
for folder in "$work/$linux" "$work/$windows"; do
  if grep -n 'scripts/\|build/' "$folder/README.md"; then
    echo "test-package: $(basename "$folder")'s README names files of the source checkout" >&2
    failed=1
  fi
done
# Every link of the unpacked README and guides finds its file (a guide, a picture) and heading.
python3 scripts/check-links.py "$work/$linux" . || failed=1
[ "$failed" = 0 ] && echo "test-package: passed ($linux.tar.gz, $windows.zip)"
exit "$failed"
