#!/usr/bin/env bash
# Runs the optimised window host on private Xvfb servers for 10 seconds each,
# in a 1280 x 960 window and fullscreen at 3840 x 2160, and prints for each the
# CPU time it used, the program's pace, how many pictures reached the window
# and how evenly they came.
# Goals: below 5 % of one core at 1280 x 960; the program at 70.086 frames a
# second at every size (a picture that cannot be shown in time is skipped, the
# program never waits for it); at 1280 x 960 every picture shown, the 99th
# percentile of the intervals within 2 ms of 1/70.086 s.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${WINDOW_BENCH_SECONDS:-10}
depth=${WINDOW_BENCH_DEPTH:-24}  # the display's bits a pixel: 16, 24 or 30
scripts/install-deps bench
cmake --preset release >/dev/null
cmake --build --preset release -j "${ADCRAWL_JOBS:-$(nproc)}" --target adcrawl >&2
adcrawl=build/release/src/hosts/window/adcrawl

work=$(mktemp -d)
server=""
window_host=""
cleanup() {
  [ -n "$window_host" ] && kill "$window_host" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# measure SCREEN LABEL ARGUMENT...: one run on a server of its own.
measure() {
  local screen=$1 label=$2
  shift 2
  rm -f "$work/display" "$work/frames.log"
  Xvfb -displayfd 3 -screen 0 "${screen}x$depth" -nolisten tcp 3>"$work/display" 2>/dev/null &
  server=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$work/display")" ADCRAWL_FRAME_LOG="$work/frames.log" \
    "$adcrawl" "$@" >/dev/null 2>"$work/stderr" &
  window_host=$!
  DISPLAY=":$(head -n 1 "$work/display")" timeout 60 xdotool search --sync --name '^adcrawl$' >/dev/null
  sleep 1  # past the start

  cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$window_host/stat"; }
  local ticks_before time_before lines_before ticks_after time_after lines_after
  ticks_before=$(cpu_ticks)
  time_before=$(date +%s.%N)
  lines_before=$(wc -l <"$work/frames.log")
  sleep "$seconds"
  ticks_after=$(cpu_ticks)
  time_after=$(date +%s.%N)
  lines_after=$(wc -l <"$work/frames.log")
  kill -TERM "$window_host"
  wait "$window_host" || true
  window_host=""
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=""

  python3 - "$work/frames.log" "$lines_before" "$lines_after" \
    "$((ticks_after - ticks_before))" "$(getconf CLK_TCK)" "$time_before" "$time_after" \
    "$depth" "$label" <<'PYTHON'
import sys

log, first, last, ticks, ticks_per_second, start, end, depth, label = sys.argv[1:]
with open(log) as lines:
    entries = [tuple(map(int, line.split())) for line in lines][int(first):int(last)]
elapsed = float(end) - float(start)
period = 1e9 / 70.086
stamps = [stamp for _, stamp, _ in entries]
span = (stamps[-1] - stamps[0]) / 1e9
intervals = [b - a for a, b in zip(stamps, stamps[1:])]
deviations = sorted(abs(interval - period) for interval in intervals)
p99 = deviations[min(len(deviations) - 1, int(len(deviations) * 0.99))]
made = entries[-1][2] - entries[0][2]
print(f"{label}, {elapsed:.1f} s under Xvfb at {depth} bits a pixel")
print(f"  CPU: {100 * int(ticks) / int(ticks_per_second) / elapsed:.1f} % of one core")
print(f"  program: {made / span:.3f} frames/s (goal 70.086)")
print(f"  shown: {(len(stamps) - 1) / span:.3f} pictures/s, {100 * (len(stamps) - 1) / made:.1f} %"
      " of the program's")
print(f"  picture interval: mean {sum(intervals) / len(intervals) / 1e6:.3f} ms, "
      f"99th percentile {p99 / 1e6:.3f} ms from {period / 1e6:.3f} ms, "
      f"longest {max(intervals) / 1e6:.3f} ms")
PYTHON
}

measure 1280x1024 "1280 x 960 window"
measure 3840x2160 "3840 x 2160 fullscreen" --fullscreen
