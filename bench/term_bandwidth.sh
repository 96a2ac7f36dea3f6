#!/usr/bin/env bash
# adcrawl-term's bandwidth and pace. Prints, for each mode at 80 x 24 and
# 160 x 50 cells (of 8 x 16 pixels) and at 640 x 480 pixels, the bytes a
# second over one cycle sending only what changed against every picture whole,
# and the time to paint one (term_bandwidth); then the optimised program in a
# pseudo-terminal for a few seconds in each mode: the program's frame rate,
# the pictures sent, and how long a terminal that answers nothing holds up its
# first picture; then libsixel's img2sixel and chafa (libchafa) given the same
# 640 x 480 picture whole, in bytes and time, beside ours.
# Goals: the program at 70.086 frames a second in every mode and on a slow
# link; a silent terminal costs at most half a second.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${TERM_BENCH_SECONDS:-5}
scripts/install-deps bench
cmake --preset release >/dev/null
cmake --build --preset release -j "${ADCRAWL_JOBS:-$(nproc)}" --target term_bandwidth adcrawl-term >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build/release/bench/term_bandwidth "$work/picture.rgb"

echo
/usr/bin/python3 - build/release/src/hosts/term/adcrawl-term "$seconds" "$work" <<'PYTHON'
import fcntl, os, pty, struct, sys, termios, time
program, seconds, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
log = os.path.join(work, "log")

def run(mode, columns, rows, pace=None):
    pid, master = pty.fork()
    if pid == 0:
        os.environ["ADCRAWL_FRAME_LOG"] = log
        os.execv(program, [program, "--mode", mode, "--seconds", str(seconds)])
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, columns * 8, rows * 16))
    started, first, received = time.monotonic(), None, 0
    while True:
        try:
            data = os.read(master, 1024 if pace else 1 << 20)
        except OSError:
            break
        if not data:
            break
        received += len(data)
        if first is None and b"\x1b[2J" in data:
            first = time.monotonic() - started
        if pace:
            time.sleep(len(data) / pace)
    os.waitpid(pid, 0)
    retraces, pictures, sent = (int(word) for word in open(log).read().split())
    link = f"{pace // 1000} kB/s link" if pace else "fast link"
    print(f"{mode:10} {columns}x{rows:<4} {link:15} {retraces / seconds:7.3f} frames/s  "
          f"{pictures:5} of {retraces} pictures sent  {sent / seconds:10.0f} B/s  "
          f"first picture after {first:.3f} s (no answers)")

for mode in ("sixel", "kitty", "truecolor", "256", "16"):
    run(mode, 80, 24)
for mode in ("sixel", "truecolor"):
    run(mode, 160, 50)
    run(mode, 160, 50, pace=20_000)
PYTHON

echo
/usr/bin/python3 - "$work" <<'PYTHON'
import os, struct, sys, zlib
work = sys.argv[1]
rgb = open(os.path.join(work, "picture.rgb"), "rb").read()
with open(os.path.join(work, "picture.ppm"), "wb") as ppm:
    ppm.write(b"P6 640 480 255\n" + rgb)
rows = b"".join(b"\0" + rgb[y * 1920:(y + 1) * 1920] for y in range(480))
chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                            struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
with open(os.path.join(work, "picture.png"), "wb") as png:
    png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 640, 480, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PYTHON
measure() {  # name, command...: the bytes it writes and its time, best of five
  local name=$1 best=""
  shift
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    "$@" >"$work/out" 2>/dev/null
    end=$(date +%s%N)
    local us=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  printf '%-34s %9d bytes %9d us (a process and its start included)\n' "$name" \
    "$(stat -c %s "$work/out")" "$best"
}
echo "one 640 x 480 picture, whole:"
if command -v img2sixel >/dev/null; then
  measure "img2sixel (libsixel), 256 colours" img2sixel -p 256 "$work/picture.png"
else
  echo "img2sixel: not installed (libsixel-bin)"
fi
if command -v chafa >/dev/null; then
  measure "chafa (libchafa), half blocks 80x30" chafa -f symbols --symbols vhalf -c full \
    -s 80x30 "$work/picture.png"
  measure "chafa (libchafa), sixel" chafa -f sixel -s 80x30 "$work/picture.png"
else
  echo "chafa: not installed"
fi
