#!/usr/bin/env bash
# Builds everything and runs the main job: the free-turn scenario in the headless host, writing
# its trace and picture under out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p out
build/velkor-sim --trace out/free_turn.trace examples/free_turn.vsim
echo "free turn: trace in $(pwd)/out/free_turn.trace, picture in $(pwd)/out/free_turn.png"
