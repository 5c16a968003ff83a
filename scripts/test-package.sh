#!/usr/bin/env bash
# Builds the release packages (scripts/package.sh), checks that each archive holds what a player
# needs and nothing of the kit's development part, and runs every example scenario from each
# unpacked folder (the Windows one under Wine): each trace must be the one accepted on Linux and
# each picture written (PNG on Linux, SVG on Windows, checked by xmllint).
# Usage: scripts/test-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh wine wine64 libxml2-utils
bash scripts/package.sh >/dev/null
version=$(sed -n 's/^project(Corvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Checks that the listing of an archive holds every path in the expected list and no header.
check_listing() {
  local archive=$1 listing=$2
  shift 2
  for path in "$@"; do
    if ! grep -qx "$path" "$listing"; then
      echo "test-package: $archive lacks $path" >&2
      failed=1
    fi
  done
  if grep -q '/include/\|\.cmake$' "$listing"; then
    echo "test-package: $archive holds the kit's headers or CMake files" >&2
    failed=1
  fi
}

# What both archives hold.
common=(README.md LICENSE CHANGELOG.md docs/players-guide.md docs/images/free_turn_graph.png
  examples/free_turn.vsim examples/replay_turn.csv)

linux=corvane-$version-linux-x86_64
cmake -E tar tf "dist/$linux.tar.gz" | sed 's,/$,,' >"$work/linux.txt"
check_listing "$linux.tar.gz" "$work/linux.txt" "${common[@]/#/$linux/}" "$linux/bin/velkor-sim" \
  "$linux/bin/Corvane.so" "$linux/lib/libvelkor_host.so" "$linux/out"

windows=corvane-$version-windows-x64
cmake -E tar tf "dist/$windows.zip" | sed 's,/$,,' >"$work/windows.txt"
check_listing "$windows.zip" "$work/windows.txt" "${common[@]/#/$windows/}" \
  "$windows/bin/velkor-sim.exe" "$windows/bin/Corvane.dll" "$windows/bin/libvelkor_host.dll"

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
run_examples "$work/$linux" png bin/velkor-sim
# Under Wine, in a prefix of its own made once (scripts/wine-run.sh).
export WINEPREFIX=$work/wine-prefix
WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY= wineboot --init >/dev/null 2>&1 || true
run_examples "$work/$windows" svg "$(pwd)/scripts/wine-run.sh" bin/velkor-sim.exe
# Every link of the unpacked README and guides finds its file (a guide, a picture) and heading.
python3 scripts/check-links.py "$work/$linux" . || failed=1
[ "$failed" = 0 ] && echo "test-package: passed ($linux.tar.gz, $windows.zip)"
exit "$failed"
