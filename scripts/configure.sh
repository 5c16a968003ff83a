#!/usr/bin/env bash
# Configures build/ the one way the main command and the test command share (g++, warnings as
# errors: the "default" preset of CMakePresets.json), so that each reuses what the other built;
# extra arguments go to cmake (the main command leaves the tests and benchmarks out).
# Usage: scripts/configure.sh [-DOPTION=VALUE ...] (from anywhere).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default "$@" >/dev/null
