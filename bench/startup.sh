#!/usr/bin/env bash
# Whole-process start-up: `busline --headless --run-for 0` against the bare
# SDL program, side by side, and the peak memory of each (/usr/bin/time -v).
# Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build/release}
runs=${2:-20}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

mean_ms() {  # command... -> mean wall time in ms over $runs runs
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do "$@" >/dev/null 2>&1; done
  end=$(date +%s%N)
  echo $(( (end - start) / runs / 1000000 ))
}
peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident set size/ {print $6}'; }

"$build/busline" --headless --data-dir "$data" --run-for 0 >/dev/null 2>&1  # first run creates the settings file
game=$(mean_ms "$build/busline" --headless --data-dir "$data" --run-for 0)
bare=$(mean_ms "$build/busline_bare_sdl")
echo "start to exit: busline ${game} ms, bare SDL ${bare} ms, ratio $(awk "BEGIN {printf \"%.2f\", $game / ($bare > 0 ? $bare : 1)}")"
echo "peak memory: busline $(( $(peak_kb "$build/busline" --headless --data-dir "$data" --run-for 0) / 1024 )) MB," \
     "bare SDL $(( $(peak_kb "$build/busline_bare_sdl") / 1024 )) MB"
