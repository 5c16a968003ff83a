#!/usr/bin/env bash
# Builds everything with g++ and runs every test; then the sanitizer build and the fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_CXX_COMPILER=g++ -DCORVANE_WERROR=ON >/dev/null
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
# The same tests built with clang++ under AddressSanitizer and UndefinedBehaviorSanitizer, then
# each fuzz target for a bounded time (FUZZ_SECONDS, 60 by default) from its seed corpus.
bash scripts/sanitize.sh
bash scripts/fuzz.sh
