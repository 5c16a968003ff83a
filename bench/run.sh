#!/usr/bin/env bash
# Runs corvane-bench with randomly interleaved repetitions (the machine's load then spreads
# over every benchmark alike), keeps the JSON results and prints the medians and the claims.
# Usage: bench/run.sh [BUILD_DIR] [more corvane-bench flags]   (default BUILD_DIR: build)
# REPETITIONS (default 15) sets the number of repetitions.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shift || true
results="$build/bench-results.json"

"$build/corvane-bench" \
  --benchmark_repetitions="${REPETITIONS:-15}" \
  --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.05 \
  --benchmark_display_aggregates_only=true \
  --benchmark_out="$results" --benchmark_out_format=json \
  "$@" >&2
echo "results: $results" >&2
python3 "$root/bench/summarize.py" "$results"
