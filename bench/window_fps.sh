#!/usr/bin/env bash
# Frames a second in a window on a virtual X display, the autopilot driving
# level 1, for each build given (run one after the other, old and new side by
# side), with the CPU time and peak memory of each run.
# Usage: bench/window_fps.sh [--no-vsync [--uncapped]] build-dir [build-dir ...]
# --uncapped: no frame cap either (--frame-cap 0), for the builds that have
# it; a build without the option keeps its own cap of 240.
# The rate is counted between two screenshots, at 30 s and at 50 s: driving,
# after the autopilot pressed START (at about 27.6 s) on the level's opening panel.
set -euo pipefail
sync=()
if [ "${1:-}" = "--no-vsync" ]; then sync=(--no-vsync); shift; fi
uncapped=0
if [ "${1:-}" = "--uncapped" ]; then uncapped=1; shift; fi
[ $# -gt 0 ] || set -- build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for build in "$@"; do
  cap=()
  if [ "$uncapped" = 1 ] && "$build/busline" --help 2>/dev/null | grep -q -- --frame-cap; then cap=(--frame-cap 0); fi
  rm -rf "$work/data" && mkdir -p "$work/data"
  echo '{"consent": {"form": "not_required"}}' >"$work/ads.json"
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' \
    /usr/bin/time -f '%U %S %M' -o "$work/time" \
    "$build/busline" --data-dir "$work/data" --ads-config "$work/ads.json" --level 0 --autopilot "${sync[@]}" "${cap[@]}" \
    --run-for 51 --screenshot-at "30:$work/a.png" --screenshot-at "50:$work/b.png" --events "$work/events" \
    >"$work/out" 2>&1
  read -r user sys peak_kb <"$work/time"
  grep '"screenshot"' "$work/events" | python3 -c '
import json, sys
a, b = [json.loads(line) for line in sys.stdin][:2]
frames, cpu = b["frame"], float(sys.argv[2])
fps = (b["frame"] - a["frame"]) / (b["t"] - a["t"])
print(f"{sys.argv[1]}: {fps:.1f} frames a second driving (30-50 s); the game process: {cpu:.1f} s of CPU in 51 s,",
      f"{1000 * cpu / frames:.2f} ms a frame, peak memory {int(sys.argv[3]) // 1024} MB")
' "$build" "$(awk "BEGIN {print $user + $sys}")" "$peak_kb"
done
