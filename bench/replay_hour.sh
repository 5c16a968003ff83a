#!/usr/bin/env bash
# Replay throughput of velkor-sim: generates ten minutes and one hour of a driver turning every
# few seconds (bench/make_drive.py), replays each with the free exercise on, a frame drawn after
# every other tick onto the counting canvas and no trace, and prints one line per run:
#   minutes=<m> ticks=<n> ticks_per_second=<r> peak_rss_kb=<k>
# ticks_per_second is ticks over the run's CPU time (user + system, the median of REPEAT runs),
# so other load on the machine does not count; peak_rss_kb is the largest resident set.
# Each drive is replayed as one file (velkor-sim reads replays line by line); CHUNK_MINUTES=N
# splits it into files of N minutes of game time instead, replayed one after the other.
# Usage: bench/replay_hour.sh [BUILD_DIR]   (default: build; needs velkor-sim and Corvane.so)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
sim="$build/velkor-sim"
repeat="${REPEAT:-3}"
chunk="${CHUNK_MINUTES:-0}"
if [[ ! -x "$sim" || ! -f "$build/Corvane.so" ]]; then
  echo "replay_hour.sh: $sim or $build/Corvane.so missing; build them first" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for minutes in 10 60; do
  rm -f "$work"/drive*.csv
  if ((chunk > 0)); then
    python3 "$root/bench/make_drive.py" --minutes "$minutes" --chunk-minutes "$chunk" \
      --out "$work/drive" >/dev/null
  else
    python3 "$root/bench/make_drive.py" --minutes "$minutes" >"$work/drive.csv"
  fi
  ticks=0
  {
    echo "turn_mode free"
    echo "sim_autoframe 2"
    for file in "$work"/drive*.csv; do
      ticks=$((ticks + $(wc -l <"$file") - 1))
      echo "sim_replay $(basename "$file")"
    done
  } >"$work/replay.sim"
  runs=()
  for ((run = 0; run < repeat; ++run)); do
    # %U %S: CPU seconds in user and system mode; %M: peak resident set in KiB.
    /usr/bin/time -f '%U %S %M' -o "$work/time" \
      "$sim" --no-trace --stats "$work/replay.sim" >/dev/null 2>"$work/stderr" || {
      echo "replay_hour.sh: velkor-sim failed:" >&2
      cat "$work/stderr" >&2
      exit 1
    }
    read -r user system rss <"$work/time"
    runs+=("$(awk -v t="$ticks" -v u="$user" -v s="$system" -v k="$rss" \
      'BEGIN { c = u + s; if (c < 0.01) c = 0.01; printf "%d %d\n", t / c, k }')")
  done
  # The median run by ticks per second; the largest peak of all runs.
  rate=$(printf '%s\n' "${runs[@]}" | awk '{ print $1 }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  peak=$(printf '%s\n' "${runs[@]}" | awk '{ print $2 }' | sort -n | tail -1)
  echo "minutes=$minutes ticks=$ticks ticks_per_second=$rate peak_rss_kb=$peak"
done
