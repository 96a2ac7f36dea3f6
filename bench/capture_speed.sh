#!/usr/bin/env bash
# Speed and sizes of adcrawl-capture's exports, measured in one run and printed
# as ratios (below 1 means adcrawl-capture wins); every time is the median of
# RUNS (default 5) runs, interleaved with the runs it is compared with, in
# wall-clock time and, where ffmpeg runs threads, in processor time too:
#   - the headless program writing only the palette, in frames per second, against 20,000;
#   - RGB frames against raw indices, both to standard output, in frames per second;
#   - one cycle to GIF, by default and with --scale 5 --aspect: our size against
#     gifsicle -O3 applied to our GIF and to ffmpeg's, and our time against
#     ffmpeg's GIF encoder given the same RGB frames as greys (every colour of
#     the crawl is a grey, so its colours are exact too);
#   - the cycle's 780 PNG stills: their total size against optipng -o2 applied
#     to them, and our time against ffmpeg writing PNGs of the same RGB frames;
#   - --png against --raw at 10,000, 100,000 and 1,000,000 frames (LONG_FRAMES),
#     and each one's processor time per frame against its own at the first
#     count, so that a cost growing faster than the frames shows (LONG_RUNS
#     runs, default 1: the longest needs about 4 GB of disk for its PNGs).
# Uses the optimised build; installs the bench's packages (ffmpeg, gifsicle,
# optipng) when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps bench
cmake --preset release >/dev/null
cmake --build --preset release -j "${ADCRAWL_JOBS:-$(nproc)}" --target adcrawl-capture >/dev/null
tool=$PWD/build/release/src/hosts/capture/adcrawl-capture
runs=${RUNS:-5}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Wall-clock and processor seconds (user and system, threads and children
# included) of one run of a command, its output discarded.
seconds() {
  local TIMEFORMAT='%R %U %S' measured
  measured=$({ time "$@" >/dev/null 2>"$scratch/stderr"; } 2>&1)
  awk -v m="$measured" 'BEGIN { split(m, t, " "); printf "%.4f %.4f\n", t[1], t[2] + t[3] }'
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
size() { stat -c %s "$1"; }

# Runs the commands named by the arguments, one after the other, `runs` times,
# and prints the median wall-clock time of each, in order, and the medians of
# their processor times into cpu_times.
interleaved() {
  local -A walls=() cpus=()
  local name wall cpu
  for _ in $(seq "$runs"); do
    for name in "$@"; do
      read -r wall cpu < <(seconds "$name")
      walls[$name]+="$wall "
      cpus[$name]+="$cpu "
    done
  done
  : >"$scratch/cpu_times"
  for name in "$@"; do
    # shellcheck disable=SC2086
    median ${walls[$name]}
    # shellcheck disable=SC2086
    median ${cpus[$name]} >>"$scratch/cpu_times"
  done
}
cpu_time() { sed -n "${1}p" "$scratch/cpu_times"; }

frames=200000
headless() { "$tool" --frames "$frames" --palette "$scratch/run.pal"; }
read -r run_time < <(interleaved headless)
fps=$(awk -v n="$frames" -v t="$run_time" 'BEGIN { printf "%.0f", n / t }')
echo "headless frames per second: $fps; ratio to the 20,000 floor: $(ratio "$fps" 20000)"

frames=20000
rgb_out() { "$tool" --frames "$frames" --rgb -; }
raw_out() { "$tool" --frames "$frames" --raw -; }
{ read -r rgb_time; read -r raw_time; } < <(interleaved rgb_out raw_out)
rgb_fps=$(awk -v n="$frames" -v t="$rgb_time" 'BEGIN { printf "%.0f", n / t }')
raw_fps=$(awk -v n="$frames" -v t="$raw_time" 'BEGIN { printf "%.0f", n / t }')
echo "frames per second to standard output: --rgb $rgb_fps, --raw $raw_fps;" \
  "ratio (rgb / raw): $(ratio "$rgb_fps" "$raw_fps")"

"$tool" --rgb "$scratch/cycle.rgb"

# One cycle as a GIF, every second frame as adcrawl-capture shows it, with the
# enlargement given as ffmpeg's filter ($1) and as our options (the rest).
gif_case() {
  local filter=$1
  shift
  ours_gif() { "$tool" --gif "$scratch/ours.gif" "${enlargement[@]}"; }
  ffmpeg_gif() {
    ffmpeg -v error -y -f rawvideo -pixel_format rgb24 -video_size 320x200 -framerate 70 \
      -i "$scratch/cycle.rgb" -fps_mode passthrough -vf "select=not(mod(n\,2))${filter},format=gray" \
      "$scratch/ffmpeg.gif"
  }
  enlargement=("$@")
  local ours_time ffmpeg_time
  { read -r ours_time; read -r ffmpeg_time; } < <(interleaved ours_gif ffmpeg_gif)
  gifsicle -O3 "$scratch/ours.gif" -o "$scratch/ours.O3.gif"
  gifsicle -O3 "$scratch/ffmpeg.gif" -o "$scratch/ffmpeg.O3.gif"
  local ours best
  ours=$(size "$scratch/ours.gif")
  best=$(size "$scratch/ours.O3.gif")
  [ "$(size "$scratch/ffmpeg.O3.gif")" -lt "$best" ] && best=$(size "$scratch/ffmpeg.O3.gif")
  echo "GIF ${*:-(default)}: adcrawl-capture ${ours_time} s, ${ours} bytes;" \
    "ffmpeg ${ffmpeg_time} s, $(size "$scratch/ffmpeg.gif") bytes;" \
    "gifsicle -O3 of ours $(size "$scratch/ours.O3.gif") bytes, of ffmpeg's $(size "$scratch/ffmpeg.O3.gif") bytes"
  echo "  size ratio (adcrawl-capture / smaller gifsicle -O3): $(ratio "$ours" "$best");" \
    "time ratio (adcrawl-capture / ffmpeg's grey GIF): $(ratio "$ours_time" "$ffmpeg_time")," \
    "in processor time $(ratio "$(cpu_time 1)" "$(cpu_time 2)")"
}
gif_case ""
gif_case ",scale=1600:1200:flags=neighbor" --scale 5 --aspect

ours_png() { rm -rf "$scratch/ours"; "$tool" --png "$scratch/ours"; }
ffmpeg_png() {
  rm -rf "$scratch/ffmpeg" && mkdir "$scratch/ffmpeg"
  ffmpeg -v error -f rawvideo -pixel_format rgb24 -video_size 320x200 -i "$scratch/cycle.rgb" \
    "$scratch/ffmpeg/%06d.png"
}
{ read -r ours_time; read -r ffmpeg_time; } < <(interleaved ours_png ffmpeg_png)
total() { cat "$1"/*.png | wc -c; }
ours_bytes=$(total "$scratch/ours")
cp -r "$scratch/ours" "$scratch/optipng"
find "$scratch/optipng" -name '*.png' -print0 |
  xargs -0 -n 20 -P "${ADCRAWL_JOBS:-$(nproc)}" optipng -quiet -o2
optipng_bytes=$(total "$scratch/optipng")
echo "780 PNG stills: adcrawl-capture ${ours_time} s, ${ours_bytes} bytes;" \
  "ffmpeg ${ffmpeg_time} s, $(total "$scratch/ffmpeg") bytes; optipng -o2 of ours ${optipng_bytes} bytes"
echo "  size ratio (adcrawl-capture / optipng -o2): $(ratio "$ours_bytes" "$optipng_bytes");" \
  "time ratio (adcrawl-capture / ffmpeg): $(ratio "$ours_time" "$ffmpeg_time")," \
  "in processor time $(ratio "$(cpu_time 1)" "$(cpu_time 2)")"

# Long runs: the cost of a frame must not grow with the frames before it. The
# processor time shows it whatever the disk does with gigabytes of PNGs.
runs=${LONG_RUNS:-1}
long_png() { rm -rf "$scratch/long"; "$tool" --frames "$frames" --png "$scratch/long"; }
long_raw() { "$tool" --frames "$frames" --raw - | cat; }
per_frame() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.1f", t / n * 1e6 }'; }
first_png="" first_raw="" first_frames=""
for frames in ${LONG_FRAMES:-10000 100000 1000000}; do
  { read -r png_time; read -r raw_time; } < <(interleaved long_png long_raw)
  rm -rf "$scratch/long"
  png_cpu=$(cpu_time 1) raw_cpu=$(cpu_time 2)
  : "${first_png:=$png_cpu}" "${first_raw:=$raw_cpu}" "${first_frames:=$frames}"
  png_growth=$(ratio "$(per_frame "$png_cpu" "$frames")" "$(per_frame "$first_png" "$first_frames")")
  raw_growth=$(ratio "$(per_frame "$raw_cpu" "$frames")" "$(per_frame "$first_raw" "$first_frames")")
  echo "$frames frames: --png ${png_time} s, processor ${png_cpu} s" \
    "($(per_frame "$png_cpu" "$frames") us a frame); --raw ${raw_time} s, processor ${raw_cpu} s" \
    "($(per_frame "$raw_cpu" "$frames") us a frame); ratio (png / raw): $(ratio "$png_time" "$raw_time")" \
    "in time, $(ratio "$png_cpu" "$raw_cpu") in processor time;" \
    "processor time a frame against $first_frames frames: png $png_growth, raw $raw_growth"
done
