#!/usr/bin/env bash
# The main job: builds only the plugin module and the simulator, then runs the free-turn
# scenario in the simulator, writing its trace and picture under out/, and says where all of
# them are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh main
bash scripts/configure.sh -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF
cmake --build build -j "$(nproc)" --target Corvane velkor-sim
mkdir -p out
build/velkor-sim --trace out/free_turn.trace examples/free_turn.vsim
echo "module:    $(pwd)/build/Corvane.so"
echo "simulator: $(pwd)/build/velkor-sim (try build/velkor-sim --help)"
echo "trace:     $(pwd)/out/free_turn.trace"
echo "picture:   $(pwd)/out/free_turn.png"
