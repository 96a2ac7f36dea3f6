#!/usr/bin/env bash
# Speed of adcrawl-capture, measured in one run and printed as ratios:
#   - the headless program writing only the palette, in frames per second, against 20,000;
#   - a full 780-frame cycle to GIF against ffmpeg's GIF encoder on the same raw
#     frames, in time and in file size (below 1 means adcrawl-capture wins).
# Uses the optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps bench
cmake --preset release >/dev/null
cmake --build --preset release -j "${ADCRAWL_JOBS:-$(nproc)}" --target adcrawl-capture >/dev/null
tool=build/release/src/hosts/capture/adcrawl-capture

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Best of five wall-clock runs of a command, in seconds.
best_time() {
  local best="" start end elapsed
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    elapsed=$((end - start))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

frames=200000
run_time=$(best_time "$tool" --frames "$frames" --palette "$scratch/run.pal")
fps=$(awk -v n="$frames" -v t="$run_time" 'BEGIN { printf "%.0f", n / t }')
echo "headless frames per second: $fps; ratio to the 20,000 floor: $(ratio "$fps" 20000)"

"$tool" --raw "$scratch/cycle.raw" --rgb "$scratch/cycle.rgb"
ours_time=$(best_time "$tool" --gif "$scratch/ours.gif")
# The same indices as 8-bit samples, every second frame, as adcrawl-capture shows them.
ffmpeg_gif() {
  ffmpeg -v error -y -f rawvideo -pixel_format gray -video_size 320x200 -framerate 70 \
    -i "$1" -vf 'select=not(mod(n\,2))' -fps_mode passthrough "$2"
}
ffmpeg_time=$(best_time ffmpeg_gif "$scratch/cycle.raw" "$scratch/ffmpeg.gif")
ours_size=$(stat -c %s "$scratch/ours.gif")
ffmpeg_size=$(stat -c %s "$scratch/ffmpeg.gif")
echo "780-frame GIF: adcrawl-capture ${ours_time} s, ${ours_size} bytes;" \
  "ffmpeg on the raw frames ${ffmpeg_time} s, ${ffmpeg_size} bytes"
echo "GIF time ratio (adcrawl-capture / ffmpeg): $(ratio "$ours_time" "$ffmpeg_time")"
echo "GIF size ratio (adcrawl-capture / ffmpeg): $(ratio "$ours_size" "$ffmpeg_size")"

# For comparison only: ffmpeg given the grey levels instead of the indices. The
# picture is the same, but indices of equal colour (0 and 255 are both black)
# merge, which an export that keeps the indices cannot do.
ffmpeg -v error -f rawvideo -pixel_format rgb24 -video_size 320x200 -i "$scratch/cycle.rgb" \
  -f rawvideo -pix_fmt gray "$scratch/cycle.grey"
grey_time=$(best_time ffmpeg_gif "$scratch/cycle.grey" "$scratch/grey.gif")
grey_size=$(stat -c %s "$scratch/grey.gif")
echo "ffmpeg on grey levels: ${grey_time} s, ${grey_size} bytes; time ratio" \
  "$(ratio "$ours_time" "$grey_time"), size ratio $(ratio "$ours_size" "$grey_size")"
