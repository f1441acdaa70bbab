#!/usr/bin/env bash
# The whole road as the autopilot plays it from an empty data folder (consent,
# splash, profile, menu, garage, level selection, the ten levels, a bus bought,
# one more level, out through the exit panel): headless to the end, then in a
# window under Xvfb for a few minutes (a window paces to the display, so it
# runs near real time). For each: the real-time factor (unscaled game seconds
# over wall seconds) and the peak memory (/usr/bin/time -v).
# Usage: bench/whole_road.sh [build-dir] [seconds in the window]
set -euo pipefail
build=${1:-build/release}
window_for=${2:-240}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME [launcher...] -- [options...]: the game from an empty data folder,
# its event log, wall time and peak memory kept under $work/NAME.*
run() {
  local name=$1 launcher=() start end
  shift
  while [ "$1" != "--" ]; do launcher+=("$1"); shift; done
  shift
  start=$(date +%s%N)
  if ! "${launcher[@]}" /usr/bin/time -v -o "$work/$name.time" "$build/busline" --autopilot \
      --data-dir "$work/$name" --events "$work/$name.jsonl" "$@" >/dev/null 2>"$work/$name.err"; then
    echo "$name: the game failed:" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 )) >"$work/$name.wall_ms"
}

# report NAME: what the run reached, its real-time factor and peak memory.
report() {
  local name=$1 game wall peak levels
  # The road ends with the exit panel's Yes; a run stopped by --run-for ends at that time.
  if grep -q '"operation":"exityes"' "$work/$name.jsonl"; then
    game=$(tail -n 1 "$work/$name.jsonl" | sed 's/.*"t":\([0-9.]*\).*/\1/')
  else
    game=$window_for
  fi
  wall=$(cat "$work/$name.wall_ms")
  peak=$(awk '/Maximum resident set size/ {print $6}' "$work/$name.time")
  levels=$(grep -c '"type":"outcome"' "$work/$name.jsonl" || true)
  awk -v n="$name" -v g="$game" -v w="$wall" -v p="$peak" -v l="$levels" 'BEGIN {
    printf "%s: %.1f game seconds in %.2f s wall, %.1fx real time; %d levels played; peak memory %.1f MB\n",
           n, g, w / 1000, g / (w / 1000), l, p / 1024 }'
}

run headless -- --headless
report headless
if grep -q '"operation":"exityes"' "$work/headless.jsonl"; then
  echo "headless: the whole road, to the exit panel's Yes"
else
  echo "headless: the road did not reach the exit panel" >&2
  exit 1
fi
run window xvfb-run -a -s '-screen 0 1280x720x24' -- --run-for "$window_for"
report window
