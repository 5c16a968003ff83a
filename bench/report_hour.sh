#!/usr/bin/env bash
# The drive report at scale: generates one hour of a driver turning every few seconds
# (bench/make_drive.py), replays it with the free exercise on and a frame after every other tick
# without a report and with --report, and prints the CPU time of each run (the median of REPEAT
# runs), the report's size and peak memory:
#   ticks=<n> seconds_without=<s> seconds_with=<s> ratio=<r> report_bytes=<b> peak_rss_kb=<k>
# With KEEP=FILE the report is kept there (for tests/browser/measure-view.mjs, which times the page).
# Usage: bench/report_hour.sh [BUILD_DIR]   (default: build; needs velkor-sim and Corvane.so)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
sim="$build/velkor-sim"
repeat="${REPEAT:-3}"
minutes="${MINUTES:-60}"
if [[ ! -x "$sim" || ! -f "$build/Corvane.so" ]]; then
  echo "report_hour.sh: $sim or $build/Corvane.so missing; build them first" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/make_drive.py" --minutes "$minutes" >"$work/drive.csv"
ticks=$(($(wc -l <"$work/drive.csv") - 1))
printf 'turn_mode free\nsim_autoframe 2\nsim_replay drive.csv\n' >"$work/replay.vsim"

# The median CPU seconds (user + system) of REPEAT runs of velkor-sim with the given options;
# the last run's peak memory is left in peak-NAME. NAME is the first argument.
cpu() {
  local name=$1
  shift
  local runs=() user system rss run
  for ((run = 0; run < repeat; ++run)); do
    (cd "$work" && /usr/bin/time -f '%U %S %M' -o time "$sim" --no-settings --no-trace "$@" \
      replay.vsim >/dev/null 2>stderr) || {
      echo "report_hour.sh: velkor-sim failed:" >&2
      cat "$work/stderr" >&2
      exit 1
    }
    read -r user system rss <"$work/time"
    runs+=("$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f\n", u + s }')")
    echo "$rss" >"$work/peak-$name"
  done
  printf '%s\n' "${runs[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
without=$(cpu without)
with=$(cpu with --report report.html)
peak=$(cat "$work/peak-with")
bytes=$(wc -c <"$work/report.html")
if [[ -n "${KEEP:-}" ]]; then cp "$work/report.html" "$KEEP"; fi
ratio=$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.2f", a / (b < 0.01 ? 0.01 : b) }')
echo "ticks=$ticks seconds_without=$without seconds_with=$with ratio=$ratio report_bytes=$bytes peak_rss_kb=$peak"
