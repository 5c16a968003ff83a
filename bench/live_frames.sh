#!/usr/bin/env bash
# Frame times of velkor-sim's live mode: on a virtual X display (Xvfb, software rendering) it
# runs bench/live_1200.vsim (a finished turn of 1200 points, drawn every frame) for SECONDS
# (default 30) of real time and prints the --stats line: frame-time percentiles, game ticks
# per second and the ticks dropped by the catch-up cap. RUNS=N repeats it N times (default 3).
# Usage: bench/live_frames.sh [BUILD_DIR]   (default: build; needs velkor-sim built with SDL2)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${SECONDS_PER_RUN:-30}"
runs="${RUNS:-3}"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
exec 3> >(cat >"$work/display")
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
display=":$(head -1 "$work/display")"

for run in $(seq "$runs"); do
  DISPLAY="$display" "$build/velkor-sim" --live --no-settings --stats --quit-after "$seconds" \
    --picture-dir "$work" "$root/bench/live_1200.vsim" 2>&1 | grep -E 'live:|velkor-sim: --live|no display' |
    sed "s/^velkor-sim: live:/run $run:/"
done
