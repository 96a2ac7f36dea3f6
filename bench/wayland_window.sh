#!/usr/bin/env bash
# The window in Wayland compositors, as an X11 client of their Xwayland and as
# a Wayland client of its own, side by side: how many pictures a second the
# compositor took (the frame log's lines: pictures the display showed) at 60
# and 144 Hz outputs, and the resident memory fullscreen at three sizes.
# Goals: pictures a second within 10 % of the output's refresh up to the
# program's 70.086 (weston's headless backend repaints at about 40 a second
# whatever it is told); Wayland's memory within 1.5 x X11's at every size.
# Headless outputs drawn without a GPU; the compositors run as an
# unprivileged user where this runs as root (cage and sway refuse root).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${WAYLAND_BENCH_SECONDS:-5}
scripts/install-deps bench
cmake --preset release >/dev/null
cmake --build --preset release -j "${ADCRAWL_JOBS:-$(nproc)}" --target adcrawl >&2

work=$(mktemp -d)
chmod 755 "$work"
cp build/release/src/hosts/window/adcrawl "$work/adcrawl"
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
compositor=""
cleanup() {
  [ -n "$compositor" ] && kill "$compositor" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A fresh runtime folder of the user's own, as a login session has one.
new_runtime() {
  runtime="$work/runtime"
  rm -rf "$runtime"
  mkdir -m 700 "$runtime"
  [ ${#as_user[@]} -eq 0 ] || chown nobody:nogroup "$runtime"
}

user_env() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" "$@"
}

wait_for_file() {
  for _ in $(seq 200); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  echo "no $1" >&2
  return 1
}

stop_compositor() {
  kill "$compositor" 2>/dev/null || true
  wait "$compositor" 2>/dev/null || true
  compositor=""
}

# start_compositor weston|cage|sway WIDTH HEIGHT HZ: sets socket and x_display.
start_compositor() {
  local name=$1 width=$2 height=$3 hz=$4
  new_runtime
  local display_file="$runtime/display"
  case $name in
    weston)
      user_env weston --backend=headless-backend.so --use-pixman --width="$width" \
        --height="$height" --socket=bench --xwayland --idle-time=0 --log="$runtime/log" \
        >/dev/null 2>&1 &
      compositor=$!
      for _ in $(seq 200); do
        grep -q 'xserver listening' "$runtime/log" 2>/dev/null && break
        sleep 0.05
      done
      sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/log" >"$display_file"
      ;;
    cage)  # one output of 1280 x 720 at 60 Hz, which cage cannot change
      user_env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        cage -- sh -c 'echo "$DISPLAY" >"$0"; exec sleep infinity' "$display_file" \
        >/dev/null 2>&1 &
      compositor=$!
      ;;
    sway)
      printf 'output HEADLESS-1 mode --custom %sx%s@%sHz\nxwayland enable\n%s\n' \
        "$width" "$height" "$hz" "exec sh -c 'echo \"\$DISPLAY\" >$display_file'" \
        >"$work/sway.conf"
      chmod 644 "$work/sway.conf"
      user_env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$work/sway.conf" >/dev/null 2>&1 &
      compositor=$!
      ;;
  esac
  wait_for_file "$display_file"
  for _ in $(seq 200); do
    socket=$(cd "$runtime" && ls wayland-* bench 2>/dev/null | grep -v lock | head -n 1) || true
    [ -n "$socket" ] && break
    sleep 0.05
  done
  x_display=$(cat "$display_file")
}

# measure X11|Wayland ARGUMENT...: prints "pictures/s resident-KiB".
measure() {
  local log="$runtime/frames-$1.log" display
  shift
  rm -f "$log"
  if [ "$1" = X11 ]; then display=(DISPLAY="$x_display"); else display=(SDL_VIDEODRIVER=wayland); fi
  shift
  user_env WAYLAND_DISPLAY="$socket" "${display[@]}" ADCRAWL_FRAME_LOG="$log" \
    "$work/adcrawl" "$@" >/dev/null 2>>"$work/stderr" &
  local runner=$! crawl=""
  for _ in $(seq 600); do
    [ -s "$log" ] && [ "$(wc -l <"$log")" -ge 70 ] && break
    sleep 0.05
  done
  crawl=$(pgrep -P "$runner" -x adcrawl || echo "$runner")
  sleep "$seconds"
  local resident
  resident=$(awk '/^VmRSS/ { print $2 }' "/proc/$crawl/status")
  kill -TERM "$crawl"
  wait "$runner" || true
  python3 - "$log" "$resident" <<'PYTHON'
import sys

with open(sys.argv[1]) as log:
    stamps = [int(line.split()[1]) for line in log if line.endswith("\n")]
stamps = stamps[70:]  # past the start
rate = (len(stamps) - 1) / ((stamps[-1] - stamps[0]) / 1e9) if len(stamps) > 1 else 0
print(f"{rate:.1f} {sys.argv[2]}")
PYTHON
}

# side_by_side LABEL COMPOSITOR WIDTH HEIGHT HZ ARGUMENT...
side_by_side() {
  local label=$1
  shift
  start_compositor "$1" "$2" "$3" "$4"
  shift 4
  local x11 wayland
  x11=$(measure x11 X11 "$@")
  wayland=$(measure wayland Wayland "$@")
  stop_compositor
  python3 - "$label" "$x11" "$wayland" <<'PYTHON'
import sys

label, x11, wayland = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
x_rate, x_kib, w_rate, w_kib = float(x11[0]), int(x11[1]), float(wayland[0]), int(wayland[1])
print(f"{label:36}{x_rate:9.1f}{w_rate:9.1f}{x_kib / 1024:10.1f}{w_kib / 1024:10.1f}"
      f"{w_kib / x_kib:8.2f}")
PYTHON
}

printf '%-36s%9s%9s%10s%10s%8s\n' "" "X11" "Wayland" "X11" "Wayland" "memory"
printf '%-36s%18s%20s%8s\n' "" "pictures/s" "resident MiB" "W/X11"
side_by_side "weston headless 1280 x 720 window" weston 1280 720 60
side_by_side "cage 1280 x 720 at 60 Hz" cage 1280 720 60
side_by_side "sway 1280 x 720 at 60 Hz" sway 1280 720 60
side_by_side "sway 1280 x 720 at 144 Hz" sway 1280 720 144
side_by_side "sway 1280 x 960 at 60 Hz, fullscreen" sway 1280 960 60 --fullscreen
side_by_side "sway 1920 x 1080 at 60 Hz, fullscreen" sway 1920 1080 60 --fullscreen
side_by_side "sway 3840 x 2160 at 60 Hz, fullscreen" sway 3840 2160 60 --fullscreen
