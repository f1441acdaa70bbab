#!/usr/bin/env bash
# CPU time a frame with vsync on each screen, in a window, for each build
# given (run one after the other, old and new side by side): a first run's
# splash, profile, main menu, garage and level selection, each held still for
# a few seconds, then level 1 driven by the autopilot after START.
# The CPU time is that of the game's threads (/proc/PID/task/*/schedstat, in
# nanoseconds), read through each screen's seconds; the
# frames in them are counted from two screenshots taken just outside them.
# Usage: bench/screen_cpu.sh build-dir [build-dir ...]
# In the X display of $DISPLAY when set (a virtual one: Xvfb), else in one
# started for the run.
set -euo pipefail
[ $# -gt 0 ] || set -- build/release
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$@"; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' '{"consent": {"form": "not_required"},' \
  ' "fill_rate": {"banner": 1, "interstitial": 0, "rewarded_interstitial": 0, "rewarded": 0, "app_open": 0}}' \
  >"$work/ads.json"

# Each screen: its name, the first and last second measured (game time).
screens=(splash 3.5 5.5 profile 7 10 main_menu 18 21 garage 25.5 28.5 level_selection 32 35)
cat >"$work/walk.script" <<'SCRIPT'
10.5 click Canvas/Card/NameField
10.7 type Ana Lima
10.9 click Canvas/Card/Flags/Flag4
11.1 click Canvas/Card/Avatars/Avatar5
11.3 click Canvas/Card/SaveAvatar
11.5 click Canvas/Card/Next
21.5 click Canvas/MainPanel/Play
29 click Canvas/Select
35.5 click Canvas/Levels/Level1
35.7 click Canvas/Play
38 quit
SCRIPT
# The autopilot presses START at about 27.6 s.
driving=(driving 30 50)

# The CPU time (ns) of all the game's threads over the next $2 seconds, and
# the milliseconds it took: threads that end or start meanwhile count too
# (the sound device's thread ends when it has had nothing to play for a
# while). Each thread is read every 50 ms and its last reading kept, so one
# that ends loses at most its last 50 ms.
cpu_over() {
  local pid=$1 stop t v id once=1
  local -A first=() latest=()
  stop=$(awk -v s="$2" 'BEGIN {printf "%d", s * 1000}')
  local began
  began=$(date +%s%3N)
  while :; do
    for t in /proc/"$pid"/task/*; do
      id=${t##*/}
      read -r v _ 2>/dev/null <"$t/schedstat" || continue
      if [ -n "$once" ]; then first[$id]=$v; elif [ -z "${first[$id]+x}" ]; then first[$id]=0; fi
      latest[$id]=$v
    done
    once=
    [ $(($(date +%s%3N) - began)) -ge "$stop" ] && break
    sleep 0.05
  done
  local sum=0
  for id in "${!latest[@]}"; do sum=$((sum + latest[$id] - first[$id])); done
  echo "$sum $(($(date +%s%3N) - began))"
}
seen() { grep -q "\"file\":\"$work/$1.png\"" "$work/events" 2>/dev/null; }
frame_at() { grep "\"file\":\"$work/$1.png\"" "$work/events" | sed 's/.*"frame":\([0-9]*\).*/\1/'; }
time_at() { grep "\"file\":\"$work/$1.png\"" "$work/events" | sed 's/.*"t":\([0-9.]*\).*/\1/'; }

# Runs the game with the screens of the list after it, measuring each.
measure() {  # build, screens as name first last ..., then -- and the game's options
  local build=$1
  shift
  local list=()
  while [ "$1" != "--" ]; do list+=("$1"); shift; done
  shift
  local shots=()
  for ((i = 0; i < ${#list[@]}; i += 3)); do
    local name=${list[i]} first=${list[i + 1]} last=${list[i + 2]}
    shots+=(--screenshot-at "$(awk "BEGIN {print $first - 0.3}"):$work/$name-a.png")
    shots+=(--screenshot-at "$(awk "BEGIN {print $last + 0.3}"):$work/$name-b.png")
  done
  rm -f "$work/events"
  SDL_AUDIODRIVER=dummy "$build/busline" --data-dir "$work/data" --ads-config "$work/ads.json" --events "$work/events" \
    "${shots[@]}" "$@" >"$work/out" 2>&1 &
  local pid=$!
  for ((i = 0; i < ${#list[@]}; i += 3)); do
    local name=${list[i]} first=${list[i + 1]} last=${list[i + 2]}
    until seen "$name-a"; do sleep 0.01; done
    sleep 0.3
    local cpu elapsed_ms
    read -r cpu elapsed_ms < <(cpu_over "$pid" "$(awk "BEGIN {print $last - $first}")")
    until seen "$name-b"; do sleep 0.01; done
    local frames seconds
    frames=$(($(frame_at "$name-b") - $(frame_at "$name-a")))
    seconds=$(awk "BEGIN {print $(time_at "$name-b") - $(time_at "$name-a")}")
    awk -v n="$name" -v c="$cpu" -v f="$frames" -v s="$seconds" -v w="$(awk "BEGIN {print $elapsed_ms / 1000}")" \
      'BEGIN {fps = f / s; printf "  %-16s %6.3f ms of CPU a frame, %5.1f frames a second\n", n, c / 1e6 / (fps * w), fps}'
  done
  wait "$pid" || true
}

for build in "$@"; do
  echo "$build: CPU a frame with vsync"
  rm -rf "$work/data" && mkdir -p "$work/data"
  measure "$build" "${screens[@]}" -- --script "$work/walk.script"
  rm -rf "$work/data" && mkdir -p "$work/data"
  measure "$build" "${driving[@]}" -- --level 0 --autopilot --run-for 51
done
