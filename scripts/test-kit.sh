#!/usr/bin/env bash
# Checks the plugin kit as an author uses it, and the author's guide (docs/plugin-authors.md) as
# an author follows it:
#   - runs the guide's shell commands as written, in order, in one shell that starts in an
#     empty folder, with HOME a temporary folder: they clone the project (from a snapshot of this
#     checkout, which git takes for the guide's address), install the kit into ~/velkor-kit and
#     build, test and validate a copy of the template in ~/my-plugin, all outside this folder.
#     The blocks run are those fenced as ```sh; plain ``` blocks (output, text) are not
#     (scripts/guide-code.py);
#   - builds the template against the installed kit with g++ and with clang++, neither setting
#     the C++ standard (the kit's targets ask for C++20), runs its golden-trace test with each
#     and compares the two runs' traces byte for byte;
#   - checks that a changed drawing call fails that test with a diff showing the line;
#   - builds a plugin made of the guide's C++ and CMake blocks alone, put together in the order
#     they take in the template, against the kit, and runs its golden-trace test;
#   - builds the guide's two projects that carry this one as a subproject (add_subdirectory,
#     FetchContent, here from this folder), with that plugin in them, and runs its test; Corvane
#     is not built there.
# Usage: scripts/test-kit.sh (after scripts/configure.sh; it uses build/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh kit
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)
kit=$work/home/velkor-kit
flags=(-DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror")
mkdir -p "$work/home"

# Runs a command with its output in a log that is shown only when it fails.
quietly() {
  if ! "$@" >"$work/step.log" 2>&1; then
    cat "$work/step.log" >&2
    echo "test-kit: failed: $*" >&2
    exit 1
  fi
}

echo "test-kit: the guide's shell commands, as written, from an empty folder"
# The guide clones the project from its address; git takes a bare repository of this checkout
# as it stands in the address's place (the tracked files, committed or not: a snapshot).
snapshot=$(git stash create)
git init -q --bare "$work/corvane.git"
git push -q "$work/corvane.git" "${snapshot:-HEAD}:refs/heads/main"
git --git-dir="$work/corvane.git" symbolic-ref HEAD refs/heads/main
python3 scripts/guide-code.py docs/plugin-authors.md template "$work/guide"
mkdir "$work/home/empty"
(cd "$work/home/empty" && quietly env HOME="$work/home" GIT_CONFIG_COUNT=1 \
  GIT_CONFIG_KEY_0="url.$work/corvane.git.insteadOf" \
  GIT_CONFIG_VALUE_0=https://example.org/corvane.git \
  bash -euo pipefail "$work/guide/commands.sh")
[ -x "$kit/bin/velkor-sim" ] && [ -f "$work/home/my-plugin/build/TouchCounter.so" ] || {
  echo "test-kit: the guide's commands made no kit in ~/velkor-kit or no module in ~/my-plugin" >&2
  exit 1
}

echo "test-kit: the template with g++ and with clang++, the same trace"
if grep -q CMAKE_CXX_STANDARD template/CMakeLists.txt; then
  echo "test-kit: the template sets the C++ standard itself; the kit's targets should" >&2
  exit 1
fi
for compiler in g++ clang++; do
  cp -r template "$work/template-$compiler"
  quietly cmake -S "$work/template-$compiler" -B "$work/build-$compiler" \
    -DCMAKE_PREFIX_PATH="$kit" -DCMAKE_CXX_COMPILER=$compiler "${flags[@]}"
  quietly cmake --build "$work/build-$compiler" -j "$jobs"
  ctest --test-dir "$work/build-$compiler" --output-on-failure
  "$kit/bin/velkor-sim" --no-settings --plugin "$work/build-$compiler/TouchCounter.so" \
    --trace "$work/touches-$compiler.trace" template/touches.vsim 2>/dev/null
done
if ! cmp "$work/touches-g++.trace" "$work/touches-clang++.trace"; then
  echo "test-kit: the template's trace differs between g++ and clang++:" >&2
  diff -u "$work/touches-g++.trace" "$work/touches-clang++.trace" >&2 || true
  exit 1
fi

echo "test-kit: a changed drawing call fails the template's test"
sed -i 's/FillBox({180, 30})/FillBox({181, 30})/' "$work/template-g++/TouchCounter.cpp"
grep -q 'FillBox({181, 30})' "$work/template-g++/TouchCounter.cpp"
quietly cmake --build "$work/build-g++" -j "$jobs"
if ctest --test-dir "$work/build-g++" --output-on-failure >"$work/changed.log" 2>&1; then
  echo "test-kit: the template's test passed with a changed drawing call" >&2
  exit 1
fi
if ! grep -q '^+FillBox 181 30' "$work/changed.log"; then
  echo "test-kit: the failing test did not show the changed line:" >&2
  cat "$work/changed.log" >&2
  exit 1
fi

echo "test-kit: a plugin of the guide's code blocks alone"
plugin=$work/guide/plugin
# The scenario, its profile, its trace and the library test are files of their own, not code the
# guide quotes whole.
cp template/touches.vsim template/touches.profile template/touches.trace \
  template/TouchCounterTest.cpp "$plugin"
quietly cmake -S "$plugin" -B "$work/guide-build" -DCMAKE_PREFIX_PATH="$kit" \
  -DCMAKE_CXX_COMPILER=g++ "${flags[@]}"
quietly cmake --build "$work/guide-build" -j "$jobs"
ctest --test-dir "$work/guide-build" --output-on-failure

for example in add_subdirectory fetchcontent; do
  echo "test-kit: the guide's project with the kit's project as a subproject ($example)"
  project=$work/guide/superproject-$example
  cp -r "$plugin" "$project/my-plugin"
  options=()
  case $example in
    add_subdirectory) ln -s "$root" "$project/corvane" ;;
    fetchcontent) options=(-DFETCHCONTENT_SOURCE_DIR_CORVANE="$root") ;;
  esac
  quietly cmake -S "$project" -B "$project-build" "${options[@]}" -DCMAKE_CXX_COMPILER=g++ \
    "${flags[@]}"
  quietly cmake --build "$project-build" -j "$jobs"
  ctest --test-dir "$project-build" --output-on-failure
  if [ -n "$(find "$project-build" -name Corvane.so -o -name 'libcorvane_plugin.a')" ]; then
    echo "test-kit: a subproject build built Corvane, which it did not ask for" >&2
    exit 1
  fi
done
echo "test-kit: passed"
