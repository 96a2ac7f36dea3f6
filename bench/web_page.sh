#!/usr/bin/env bash
# Builds the web page and prints each of its files raw and gzip-compressed
# (gzip -9), what the page loads before its first frame against the goal of
# 64 KB compressed, and the cost of a crawl frame in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps bench
cmake --preset web >/dev/null
cmake --build --preset web -j "${ADCRAWL_JOBS:-$(nproc)}" >/dev/null
page=build/web/page

# The page's own files, its favicon among them, come before its first frame;
# the GIF export's only when asked.
first_frame="index.html page.js page_picture.js page_input.js page_controls.js page_message.js adcrawl.js adcrawl.wasm favicon.png"
on_request="gif_worker.js adcrawl_gif.js adcrawl_gif.wasm"
total() {
  local raw=0 compressed=0 file
  for file in $1; do
    local bytes packed
    bytes=$(stat -c %s "$page/$file")
    packed=$(gzip -9 -c "$page/$file" | wc -c)
    printf '  %-18s %8d bytes %8d gzip\n' "$file" "$bytes" "$packed"
    raw=$((raw + bytes))
    compressed=$((compressed + packed))
  done
  printf '  %-18s %8d bytes %8d gzip\n' "together" "$raw" "$compressed"
  last_compressed=$compressed
}
echo "before the first frame:"
total "$first_frame"
goal=$((64 * 1024))
if [ "$last_compressed" -le "$goal" ]; then verdict=met; else verdict=missed; fi
echo "  goal: at most $goal gzip, $verdict ($((last_compressed * 100 / goal)) % of it)"
echo "the GIF export, loaded when asked:"
total "$on_request"

npm ci --prefix tests/hosts/web --no-audit --no-fund >/dev/null
node bench/web_frame_cost.mjs
