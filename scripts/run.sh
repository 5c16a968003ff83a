#!/usr/bin/env bash
# The main job: builds only the plugin module and the simulator, then runs the free-turn
# scenario in the simulator, writing its trace and picture under out/, and says where all of
# them are (relative to the project's folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh main
bash scripts/configure.sh -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF
# velkor-sim depends on the module it loads, so its one target builds both with every core busy
# (make would build two named targets one after the other).
cmake --build build -j "$(nproc)" --target velkor-sim
mkdir -p out
build/velkor-sim --trace out/free_turn.trace examples/free_turn.vsim
echo "module:    build/Corvane.so"
echo "simulator: build/velkor-sim (try build/velkor-sim --help, or --live --try-again turn_reset examples/live.vsim)"
echo "trace:     out/free_turn.trace"
echo "picture:   out/free_turn.png"
