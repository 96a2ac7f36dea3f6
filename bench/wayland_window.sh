#!/usr/bin/env bash
# The window in Wayland compositors, as an X11 client of their Xwayland and as
# a Wayland client of its own, side by side: how many pictures a second reached
# the compositor (for X11, the commits Xwayland made, counted in the
# compositor's protocol log; for Wayland, the frame log's lines: pictures the
# compositor showed) at 60 and 144 Hz outputs, and the resident memory
# fullscreen at three sizes.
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
  stop_compositor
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

# The compositor, logging every request its clients make.
compositor_env() {
  user_env WAYLAND_DEBUG=server "$@" 2>"$runtime/requests"
}

commits() { grep -c 'wl_surface@[0-9]*\.commit()' "$runtime/requests" || true; }

wait_for_file() {
  for _ in $(seq 200); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  echo "no $1" >&2
  return 1
}

# The compositor is the child of the shell that started it, which alone ending
# would leave the compositor running as the user; cage, ended, would leave its
# client.
stop_compositor() {
  [ -n "$compositor" ] || return 0
  local server
  for server in $(pgrep -P "$compositor"); do
    pkill -TERM -P "$server" 2>/dev/null || true
    kill "$server" 2>/dev/null || true
  done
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
      compositor_env weston --backend=headless-backend.so --use-pixman --width="$width" \
        --height="$height" --socket=bench --xwayland --idle-time=0 --log="$runtime/log" \
        >/dev/null &
      compositor=$!
      for _ in $(seq 200); do
        grep -q 'xserver listening' "$runtime/log" 2>/dev/null && break
        sleep 0.05
      done
      sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/log" >"$display_file"
      ;;
    cage)  # one output of 1280 x 720 at 60 Hz, which cage cannot change
      compositor_env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        cage -- sh -c 'echo "$DISPLAY" >"$0"; exec sleep infinity' "$display_file" \
        >/dev/null &
      compositor=$!
      ;;
    sway)
      printf 'output HEADLESS-1 mode --custom %sx%s@%sHz\nxwayland enable\n%s\n' \
        "$width" "$height" "$hz" "exec sh -c 'echo \"\$DISPLAY\" >$display_file'" \
        >"$work/sway.conf"
      chmod 644 "$work/sway.conf"
      compositor_env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$work/sway.conf" >/dev/null &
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

# measure NAME X11|Wayland ARGUMENT...: prints "pictures/s commits/s resident-KiB",
# pictures the display took by the frame log and commits the compositor heard.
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
  local commits_before commits_after resident
  commits_before=$(commits)
  sleep "$seconds"
  commits_after=$(commits)
  resident=$(awk '/^VmRSS/ { print $2 }' "/proc/$crawl/status")
  kill -TERM "$crawl"
  wait "$runner" || true
  python3 - "$log" "$((commits_after - commits_before))" "$seconds" "$resident" <<'PYTHON'
import sys

log, commits, seconds, resident = sys.argv[1:]
with open(log) as lines:
    stamps = [int(line.split()[1]) for line in lines if line.endswith("\n")]
stamps = stamps[70:]  # past the start
rate = (len(stamps) - 1) / ((stamps[-1] - stamps[0]) / 1e9) if len(stamps) > 1 else 0
print(f"{rate:.1f} {int(commits) / float(seconds):.1f} {resident}")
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
x_taken, x_commits, x_kib = float(x11[0]), float(x11[1]), int(x11[2])
w_taken, w_commits, w_kib = float(wayland[0]), float(wayland[1]), int(wayland[2])
print(f"{label:38}{x_taken:7.1f}{x_commits:8.1f}{w_taken:8.1f}{w_commits:8.1f}"
      f"{x_kib / 1024:8.1f}{w_kib / 1024:8.1f}{w_kib / x_kib:7.2f}")
PYTHON
}

# X11: pictures the X server took (the frame log), commits Xwayland made of
# them; Wayland: pictures the compositor showed (the frame log), its commits.
printf '%-38s%15s%16s%23s\n' "" "X11 (Xwayland)" "Wayland" "resident MiB"
printf '%-38s%7s%8s%8s%8s%8s%8s%7s\n' "" "taken" "commits" "shown" "commits" "X11" "Wayland" "W/X11"
side_by_side "weston headless 1280 x 720 window" weston 1280 720 60
side_by_side "cage 1280 x 720 at 60 Hz" cage 1280 720 60
side_by_side "sway 1280 x 720 at 60 Hz" sway 1280 720 60
side_by_side "sway 1280 x 720 at 144 Hz" sway 1280 720 144
side_by_side "sway 1280 x 960 at 60 Hz, fullscreen" sway 1280 960 60 --fullscreen
side_by_side "sway 1920 x 1080 at 60 Hz, fullscreen" sway 1920 1080 60 --fullscreen
side_by_side "sway 3840 x 2160 at 60 Hz, fullscreen" sway 3840 2160 60 --fullscreen
