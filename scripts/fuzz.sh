#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and runs each from its seed corpus (fuzz/corpus/NAME)
# for a bounded time: FUZZ_SECONDS each, 60 by default. Inputs found to add coverage go to
# build-fuzz/corpus/; a crash, hang or sanitizer report stops the run, fails it and leaves the
# input in build-fuzz/artifacts/. Usage: scripts/fuzz.sh [target ...] (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_console fuzz_exercises fuzz_plugins)
  [ -f fuzz/fuzz_scripts.cpp ] && targets+=(fuzz_scripts)
fi
# The "fuzz" preset of CMakePresets.json, in build-fuzz/ unless FUZZ_BUILD_DIR says.
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  mkdir -p "$build/corpus/$name"
  options=(-max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  echo "== $target: $seconds s from fuzz/corpus/$name"
  if ! "$build/$target" "${options[@]}" "$build/corpus/$name" "fuzz/corpus/$name" \
      >"$build/$target.log" 2>&1; then
    tail -n 60 "$build/$target.log"
    echo "$target failed; the input is in $build/artifacts/" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$build/$target.log"
done
