#!/usr/bin/env bash
# Builds the release packages (scripts/package.sh), checks that each archive holds what a player
# needs and nothing of the kit's development part, and runs the free-turn scenario from the
# unpacked Linux folder: its trace must be the expected one. Usage: scripts/test-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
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

# The free-turn scenario from the unpacked folder, as the README tells a player to run it: the
# program finds the module beside it and the host library under the folder, nowhere else.
archive=$(pwd)/dist/$linux.tar.gz
(cd "$work" && cmake -E tar xf "$archive")
if (cd "$work/$linux" && env -u LD_LIBRARY_PATH bin/velkor-sim --trace out/free_turn.trace \
      examples/free_turn.vsim 2>"$work/run.log"); then
  if ! cmp -s tests/sim/examples/free_turn.trace "$work/$linux/out/free_turn.trace"; then
    echo "test-package: the unpacked package's free-turn trace differs from the expected one" >&2
    failed=1
  fi
  if [ ! -s "$work/$linux/out/free_turn.png" ]; then
    echo "test-package: the unpacked package wrote no picture" >&2
    failed=1
  fi
else
  echo "test-package: velkor-sim failed in the unpacked package:" >&2
  cat "$work/run.log" >&2
  failed=1
fi
# Every link of the unpacked README and guides finds its file (a guide, a picture) and heading.
python3 scripts/check-links.py "$work/$linux" . || failed=1
[ "$failed" = 0 ] && echo "test-package: passed ($linux.tar.gz, $windows.zip)"
exit "$failed"
