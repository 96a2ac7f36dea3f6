#!/usr/bin/env bash
# Builds the optimised benchmarks and prints one crawl frame against its floor
# (both measured in the same run of the same binary), the ratio, and the time
# of start-up, steps 1 to 8. Medians of the repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps bench
cmake --preset release >/dev/null
cmake --build --preset release -j "${ADCRAWL_JOBS:-$(nproc)}" --target frame_loop >/dev/null
binary=build/release/bench/frame_loop

# The frame's only way out should be the scroll's move: no virtual call, no
# checked accessor. Lists every call and every jump out of DrawFrame.
echo "calls and jumps out of DrawFrame:"
objdump -d --no-show-raw-insn -C "$binary" |
  awk '/^[0-9a-f]+ </ { inside = /<adcrawl::DrawFrame\(/ }
       inside && (/call/ || /jmp.*@plt/) { sub(/^[^:]*:[ \t]*/, "  "); print }'

# Repetitions of the three run interleaved in random order, so a change in the
# machine's load while they run falls on frame and floor alike.
"$binary" --benchmark_repetitions="${REPETITIONS:-15}" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '
    $1 == "\"CrawlFrame_median\"" { frame = $3 }
    $1 == "\"FrameFloor_median\"" { floor = $3 }
    $1 == "\"StartUp_median\""    { start = $3 }
    END {
      ratio = frame / floor
      printf "crawl frame:      %.0f ns\n", frame
      printf "floor:            %.0f ns\n", floor
      printf "ratio:            %.3f (goal: at most 1.5, %s)\n", ratio, ratio <= 1.5 ? "met" : "missed"
      printf "start-up (1 to 8): %.1f us\n", start
    }'
