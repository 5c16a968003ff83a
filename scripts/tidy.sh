#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own .cpp files (the plugin,
# the host, the simulator, the in-process harness and the template plugin; not tests,
# benchmarks or fuzz targets, which would triple the time), two at a time, file by file: build/ compiles a library's sources together (a unity
# build), so the compile commands come from a configuration of their own, one entry per file.
# Any finding fails the run. Usage: scripts/tidy.sh [FILE ...] (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tidy
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
# Configured only (nothing is built): the compile commands of the project's own sources.
# The tests are configured for the harness they use; nothing of them is checked.
cmake --preset default -B "$build/config" -DCMAKE_UNITY_BUILD=OFF -DCORVANE_BUILD_TESTS=ON \
  -DCORVANE_BUILD_BENCH=OFF >/dev/null
# The database as clang reads it: without the g++-only options it holds, and without the copy
# of the portable math built with a consumer's flags (one entry per file).
python3 - "$build/config/compile_commands.json" "$build/compile_commands.json" <<'PY'
import json, sys
entries = [e for e in json.load(open(sys.argv[1]))
           if "corvane_portable_math_consumer" not in e.get("output", e["command"])]
for e in entries:
    e["command"] = e["command"].replace(" -fno-gnu-unique", "").replace(" -Wno-restrict", "")
json.dump(entries, open(sys.argv[2], "w"), indent=1)
PY
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(python3 - "$build/compile_commands.json" <<'PY'
import json, os, sys
root = os.getcwd() + "/"
folders = ("host/", "base/", "inprocess_host/", "exercise/", "exercises/", "plugin/", "sim/",
           "harness/")
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and path[len(root):].startswith(folders) and path not in seen:
        seen.add(path)
        print(path[len(root):])
PY
  )
fi
echo "tidy: ${#files[@]} files"
printf '%s\0' "${files[@]}" |
  xargs -0 -n 2 -P 2 "$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option
# The template plugin is built against the installed kit, not in this tree: it is checked with
# the interface's include root and the standard the kit's targets carry.
if [ $# -eq 0 ]; then
  echo "tidy: template/TouchCounter.cpp"
  "$tidy" --quiet template/TouchCounter.cpp -- -std=c++20 -I"$build/config/include/host"
fi
echo "tidy: no findings"
