#!/usr/bin/env bash
# Screenshots of the live window for the player's guide (docs/images/live_drill_pass.png,
# live_drill_fail.png and live_console_help.png): on a virtual X display (Xvfb) velkor-sim --live runs the fixed drill and
# xdotool drives it with real key events, each held for a number of game ticks (read from the
# window's --key-log), once into a pass and once into a fail; xwd takes the screen. The release
# reaches the game some ticks late on a busy machine (the log says how many were held), so the
# drives pass and fail whatever the exact count.
# Usage: scripts/live-screenshots.sh [BUILD_DIR]   (default: build; needs Xvfb, xdotool, and xwd
# and pnmtopng from Debian's x11-apps and netpbm)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d)"
xvfb_pid=""
sim_pid=""
cleanup() {
  if [[ -n "$sim_pid" ]]; then kill "$sim_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

exec 3> >(cat >"$work/display")
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
export DISPLAY=":$(head -1 "$work/display")"
log="$work/sim.log"

# The tick of the key log's last line that matches the pattern, after the log's first N bytes.
last_tick() {
  tail -c +"$(($1 + 1))" "$log" | grep -E "^velkor-sim: live: tick [0-9]+${2:-}" | tail -1 |
    sed -E 's/^velkor-sim: live: tick ([0-9]+).*/\1/'
}
# Sends an xdotool key command and waits for the tick at which the game saw it.
key() {
  local from pattern=$2 tick=""
  from=$(stat -c %s "$log")
  xdotool $1
  until [[ -n "$tick" ]]; do
    sleep 0.02
    tick=$(last_tick "$from" "$pattern")
  done
  echo "$tick"
}
# Holds the key down for about that many game ticks: let go a few ticks early, as the release
# takes that long to reach the game; the log says how many it was.
hold() {
  local start
  start=$(key "keydown $1" ": keys")
  until [[ "$(last_tick 0)" -ge $((start + $2 - 4)) ]]; do sleep 0.005; done
  key "keyup $1" ": $1 held" >/dev/null
  grep -E ": $1 held" "$log" | tail -1
}

# One drive of the drill set up by the console lines: keys and ticks in pairs; then a screenshot
# of the window.
shoot() {
  local name=$1 setup=$2
  shift 2
  printf '%b' "$setup" >"$work/$name.vsim"
  "$build/velkor-sim" --live --no-settings --key-log --quit-after 300 --picture-dir "$work" \
    "$work/$name.vsim" >"$log" 2>&1 &
  sim_pid=$!
  xdotool search --sync --name '^velkor-sim$' >/dev/null
  xdotool search --name '^velkor-sim$' windowfocus --sync
  until [[ -n "$(last_tick 0)" ]]; do sleep 0.05; done
  while [[ $# -gt 0 ]]; do
    hold "$1" "$2"
    shift 2
  done
  sleep 0.5
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$root/docs/images/$name.png"
  xdotool key Escape
  wait "$sim_pid" || true
  sim_pid=""
  grep "live: practice" "$log"
}

mkdir -p "$root/docs/images"
# Drives that pass and fail however long the key is held: throttle straight into the ball from
# below (the approach asked for, towards -y) and from its right (towards -x, outside the red
# lines).
shoot live_drill_pass 'turn_fixed_x 0\nturn_fixed_y 900\nturn_fixed_rot 0\nturn_mode fixed\n' w 200
shoot live_drill_fail 'turn_fixed_x 900\nturn_fixed_y 0\nturn_fixed_rot 270\nturn_mode fixed\n' w 200
# The drill set up in the whole-field view, its target lines from the ball, and the console
# open over it with help's columns.
printf 'turn_fixed_x 0\nturn_fixed_y 900\nturn_fixed_rot 0\nturn_mode fixed\n' >"$work/console.vsim"
"$build/velkor-sim" --live --no-settings --key-log --quit-after 300 --picture-dir "$work" \
  "$work/console.vsim" >"$log" 2>&1 &
sim_pid=$!
xdotool search --sync --name '^velkor-sim$' >/dev/null
xdotool search --name '^velkor-sim$' windowfocus --sync
until [[ -n "$(last_tick 0)" ]]; do sleep 0.05; done
xdotool key grave
xdotool type --delay 40 help
xdotool key Return
until grep -q "^Built-ins:" "$log"; do sleep 0.05; done
sleep 0.5
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$root/docs/images/live_console_help.png"
xdotool key Escape key Escape
wait "$sim_pid" || true
sim_pid=""
echo "screenshots: docs/images/live_drill_pass.png docs/images/live_drill_fail.png docs/images/live_console_help.png"
