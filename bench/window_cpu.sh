#!/usr/bin/env bash
# Runs the optimised window host on private Xvfb servers for 10 seconds each,
# in a 1280 x 960 window and fullscreen at 3840 x 2160, and prints for each the
# CPU time it used, the program's pace, how many pictures reached the window
# and how evenly they came; then the same crawl in weston, on X11 (Xwayland)
# and on Wayland side by side.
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

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$window_host/stat"; }

# Starts a private Xvfb of the given size and exports its DISPLAY.
start_server() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x$depth" -nolisten tcp 3>"$work/display" 2>/dev/null &
  server=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# measure_window SCREEN LABEL ARGUMENT...: one run on a server of its own.
measure_window() {
  local screen=$1 label=$2
  shift 2
  rm -f "$work/frames.log"
  start_server "$screen"
  ADCRAWL_FRAME_LOG="$work/frames.log" "$adcrawl" "$@" >/dev/null 2>"$work/stderr" &
  window_host=$!
  timeout 60 xdotool search --sync --name '^adcrawl$' >/dev/null
  sleep 1  # past the start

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

measure_window 1280x1024 "1280 x 960 window"
measure_window 3840x2160 "3840 x 2160 fullscreen" --fullscreen

start_server 1280x1024
# The same crawl in weston (its X11 backend on the same Xvfb, drawn without a
# GPU): as an X11 client of weston's Xwayland and as a Wayland client, side by
# side. Goal: Wayland within twice X11's CPU time and memory.
runtime="$work/runtime"
mkdir -m 700 "$runtime"
XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --width=1280 --height=1024 \
  --socket=bench --xwayland --idle-time=0 --log="$work/weston.log" >/dev/null 2>&1 &
compositor=$!
cleanup_weston() {
  kill "$compositor" 2>/dev/null || true
  cleanup
}
trap cleanup_weston EXIT
for _ in $(seq 100); do
  [ -S "$runtime/bench" ] && grep -q 'xserver listening' "$work/weston.log" && break
  sleep 0.1
done
xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")

# Prints CPU %, resident MiB, threads and frames/s of a run with the given environment.
measure() {
  local log="$work/frames-$1.log"
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" ADCRAWL_FRAME_LOG="$log" "$@" \
    "$adcrawl" >/dev/null 2>>"$work/stderr" &
  window_host=$!
  for _ in $(seq 600); do
    [ -s "$log" ] && [ "$(wc -l <"$log")" -ge 70 ] && break
    sleep 0.1
  done
  local ticks_before time_before frames_before
  ticks_before=$(cpu_ticks)
  time_before=$(date +%s.%N)
  frames_before=$(wc -l <"$log")
  sleep "$seconds"
  local ticks_after time_after frames_after resident own threads
  ticks_after=$(cpu_ticks)
  time_after=$(date +%s.%N)
  frames_after=$(wc -l <"$log")
  resident=$(awk '/^VmRSS/ { print $2 }' "/proc/$window_host/status")
  own=$(awk '/^RssAnon|^RssShmem/ { sum += $2 } END { print sum }' "/proc/$window_host/status")
  threads=$(awk '/^Threads/ { print $2 }' "/proc/$window_host/status")
  kill -TERM "$window_host"
  wait "$window_host"
  window_host=""
  echo "$((ticks_after - ticks_before)) $(getconf CLK_TCK) $time_before $time_after" \
    "$resident $own $threads $((frames_after - frames_before))"
}

x11=$(measure x11 DISPLAY="$xwayland")
wayland=$(measure wayland WAYLAND_DISPLAY=bench)
python3 - "$x11" "$wayland" <<'PYTHON'
import sys

runs = []
for figures in sys.argv[1:]:
    ticks, per_second, start, end, resident, own, threads, frames = figures.split()
    elapsed = float(end) - float(start)
    runs.append({"CPU, % of one core": 100 * int(ticks) / int(per_second) / elapsed,
                 "resident memory, MiB": int(resident) / 1024,
                 "  of it its own, MiB": int(own) / 1024,
                 "threads": int(threads),
                 "frames/s": int(frames) / elapsed})
print()
print("in weston (X11 backend, pixman renderer, no GPU), 1280 x 1024 output:")
print(f"{'':24}{'X11 (Xwayland)':>16}{'Wayland':>10}{'Wayland/X11':>13}")
for name in runs[0]:
    x11, wayland = runs[0][name], runs[1][name]
    print(f"{name:24}{x11:16.1f}{wayland:10.1f}{wayland / x11 if x11 else 0:13.2f}")
print("goal: Wayland within 2x X11 in CPU and memory. Its own memory is what is not")
print("shared with other programs; the rest is mostly the libraries it has loaded.")
PYTHON
