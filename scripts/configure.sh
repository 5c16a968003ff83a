#!/usr/bin/env bash
# Configures build/ the one way the main command and the test command share (g++, warnings as
# errors), so that each reuses what the other built; extra arguments go to cmake (the main
# command leaves the tests and benchmarks out). Usage: scripts/configure.sh [-DOPTION=VALUE ...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_CXX_COMPILER=g++ -DCORVANE_WERROR=ON "$@" >/dev/null
