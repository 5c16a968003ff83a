#!/usr/bin/env bash
# Builds everything with clang++ under AddressSanitizer (with its leak checker) and
# UndefinedBehaviorSanitizer, and runs every test there. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SANITIZE_BUILD_DIR:-build-asan}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The "sanitize" preset of CMakePresets.json, in build-asan/ unless SANITIZE_BUILD_DIR says.
cmake --preset sanitize -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
