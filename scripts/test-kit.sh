#!/usr/bin/env bash
# Checks the plugin kit as an author uses it: installs build/ into a temporary prefix, builds a
# copy of the template plugin against it out of tree and runs its golden-trace test; checks that
# a changed drawing call fails that test with a diff showing the line; then builds the template
# with this project as a subproject and runs its test again. Usage: scripts/test-kit.sh (after
# scripts/configure.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)

echo "test-kit: installing the kit into a temporary prefix"
cmake --build build -j "$jobs" --target Corvane velkor-sim >/dev/null
cmake --install build --prefix "$work/prefix" >/dev/null

echo "test-kit: the template against the installed kit"
cp -r template "$work/template"
cmake -S "$work/template" -B "$work/template-build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >/dev/null
cmake --build "$work/template-build" -j "$jobs" >/dev/null
ctest --test-dir "$work/template-build" --output-on-failure

echo "test-kit: a changed drawing call fails the template's test"
sed -i 's/FillBox({180, 30})/FillBox({181, 30})/' "$work/template/TouchCounter.cpp"
grep -q 'FillBox({181, 30})' "$work/template/TouchCounter.cpp"
cmake --build "$work/template-build" -j "$jobs" >/dev/null
if ctest --test-dir "$work/template-build" --output-on-failure >"$work/changed.log" 2>&1; then
  echo "test-kit: the template's test passed with a changed drawing call" >&2
  exit 1
fi
if ! grep -q '^+FillBox 181 30' "$work/changed.log"; then
  echo "test-kit: the failing test did not show the changed line:" >&2
  cat "$work/changed.log" >&2
  exit 1
fi

echo "test-kit: the template with the kit's project as a subproject"
cmake -S tests/kit -B "$work/subproject-build" -DCORVANE_DIR="$(pwd)" -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >/dev/null
cmake --build "$work/subproject-build" -j "$jobs" --target TouchCounter velkor-sim >/dev/null
ctest --test-dir "$work/subproject-build" --output-on-failure
echo "test-kit: passed"
