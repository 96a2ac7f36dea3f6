"""What a screen shows, against what the program draws: screenshots read as
a viewer reads them (xwd's dumps, grim's PPM files), the crawl's frames as
adcrawl-capture --rgb records them, and the check that a screenshot shows
one of them, at 4:3 between black bars."""

import functools
import os
import struct
import subprocess
import typing

from window_harness.cases import STARTUP_TIMEOUT, Failure

SCREEN_WIDTH, SCREEN_HEIGHT = 320, 200
FRAME_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT * 3
CRAWL_ROWS = range(120, 200)
COLOUR_TOLERANCE = 12
SPARSE_STEP = 4  # pixels apart on the grid that ranks the frames
BLACK = (0, 0, 0)
TRUE_COLOR, DIRECT_COLOR = 4, 5
VISUAL_CLASSES = {0: "StaticGray", 1: "GrayScale", 2: "StaticColor", 3: "PseudoColor",
                  TRUE_COLOR: "TrueColor", DIRECT_COLOR: "DirectColor"}
CAPTURE_TIMEOUT = 300
# The crawl repeats every 780 frames, so any picture it has shown is among its
# last 800: a screen that shows one late still shows the crawl.
LAST_PICTURES = 800


def eight_bit_channels(colour):
    return colour


class Screenshot(typing.NamedTuple):
    width: int
    height: int
    pixel: typing.Callable  # (x, y) -> 8-bit (r, g, b), read as a viewer of the dump reads it
    visual_class: int
    # 8-bit (r, g, b) -> as the window's channels hold and show it
    held: typing.Callable = eight_bit_channels


def parse_xwd(data):
    """The dump of a window. A DirectColor window's pixels are read through
    its colour map, as viewers and servers that install it read them."""
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    visual_class, masks, colours = header[13], header[14:17], header[19]
    colour_map = [struct.unpack_from(">I3H", data, header_size + 12 * index)[1:]
                  for index in range(colours)]
    # xwd composes windows of several visuals into 24-bit pixels of 32 bits.
    formats = {32: ("I", 4), 24: ("I", 4), 16: ("H", 2)}
    if bits_per_pixel not in formats:
        raise Failure(f"unexpected screenshot depth {bits_per_pixel}")
    start = header_size + colours * 12
    code, size = formats[bits_per_pixel]
    pixel_format = ("<" if byte_order == 0 else ">") + code
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    tops = [mask >> shift for mask, shift in zip(masks, shifts)]

    def pixel(x, y):
        (value,) = struct.unpack_from(pixel_format, data, start + y * bytes_per_line + x * size)
        levels = [(value & mask) >> shift for mask, shift in zip(masks, shifts)]
        if visual_class == DIRECT_COLOR:
            return tuple(colour_map[level][channel] >> 8 for channel, level in enumerate(levels))
        return tuple(level * 255 // top for level, top in zip(levels, tops))

    def held(colour):
        # Fewer bits a channel keep the top ones; more repeat the top ones below.
        def level_held(level, bits):
            if bits <= 8:
                return level >> (8 - bits)
            return level << (bits - 8) | level >> (16 - bits)
        return tuple(level_held(level, top.bit_length()) * 255 // top
                     for level, top in zip(colour, tops))

    return Screenshot(width, height, pixel, visual_class, held)


def xwd(env, window=None):
    """The screenshot of an X window by xwd, or of the whole screen."""
    where = ["-root"] if window is None else ["-id", str(window)]
    dump = subprocess.run(["xwd", "-silent", *where], env=env, capture_output=True,
                          timeout=STARTUP_TIMEOUT, check=True)
    return parse_xwd(dump.stdout)


def parse_ppm(data):
    """A binary PPM's width, height and (r, g, b) at a pixel."""
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(data[start:position])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failure("grim wrote no 8-bit PPM")
    width, height, start = int(fields[1]), int(fields[2]), position + 1

    def pixel(x, y):
        offset = start + 3 * (y * width + x)
        return tuple(data[offset:offset + 3])

    return Screenshot(width, height, pixel, TRUE_COLOR)  # grim's pixels are plain RGB


def picture_rect(width, height):
    """Where a 4:3 picture sits in the window, centred between black bars."""
    if width * 3 <= height * 4:
        w, h = width, width * 3 // 4
    else:
        w, h = height * 4 // 3, height
    return (width - w) // 2, (height - h) // 2, w, h


def reference_frames(capture, first, last, workdir, message=None):
    """Crawl frames `first` to `last` by number, each 320 x 200 RGB as the
    capture tool records them, with the message in the file `message`."""
    path = os.path.join(workdir, "reference.rgb")
    own_message = ["--message", message] if message else []
    subprocess.run([capture, "--rgb", path, "--skip", str(first),
                    "--frames", str(last - first + 1), *own_message],
                   check=True, timeout=CAPTURE_TIMEOUT)
    with open(path, "rb") as recorded:
        data = memoryview(recorded.read())
    return {first + n: data[n * FRAME_BYTES:(n + 1) * FRAME_BYTES]
            for n in range(len(data) // FRAME_BYTES)}


def recent_frames(capture, log, workdir, message=None):
    """The frames the program may have shown by the last line of its frame log."""
    last = log.run()
    return reference_frames(capture, max(0, last - LAST_PICTURES), last, workdir, message)


def grid_colours(frame, step):
    """The colours of every step-th pixel of every step-th row, row by row."""
    colours = []
    for y in range(0, SCREEN_HEIGHT, step):
        row = frame[3 * y * SCREEN_WIDTH:3 * (y + 1) * SCREEN_WIDTH]
        colours.extend(zip(row[0::3 * step], row[1::3 * step], row[2::3 * step]))
    return colours


@functools.lru_cache(maxsize=None)  # a picture has few colours, and each is met often
def close(a, b, tolerance=COLOUR_TOLERANCE):
    return a == b or all(abs(p - q) <= tolerance for p, q in zip(a, b))


class Misses(typing.NamedTuple):
    crawl: int  # samples that show neither frame, in the crawl
    other: int  # and elsewhere
    lit: int  # samples lit in both frames: stars and text
    lit_missed: int  # of those, samples that show neither frame

    def total(self):
        return self.crawl + self.other


def misses(points, seen, first, second, tolerance=COLOUR_TOLERANCE):
    """Samples at the points that show neither frame of a pair, given the colours
    seen and each frame's there. The picture is mostly black, so a black screen
    misses few samples: its lit ones are counted apart."""
    crawl = other = lit = lit_missed = 0
    for (x, y), shown, one, other_one in zip(points, seen, first, second):
        matched = close(shown, one, tolerance) or close(shown, other_one, tolerance)
        if not (close(one, BLACK) or close(other_one, BLACK)):
            lit += 1
            lit_missed += not matched
        if not matched:
            if y in CRAWL_ROWS:
                crawl += 1
            else:
                other += 1
    return Misses(crawl, other, lit, lit_missed)


def check_picture(shot, frames, exact=False):
    """The screenshot shows one of the frames (number: RGB), at 4:3 between
    black bars; `exact`: every source pixel's centre in the exact colour, as
    the window's depth holds it."""
    width, height, pixel, visual_class, held = shot
    expected = functools.lru_cache(maxsize=None)(held) if exact else eight_bit_channels
    print(f"visual class {VISUAL_CLASSES.get(visual_class, visual_class)}")
    if visual_class != TRUE_COLOR:
        raise Failure("the window's visual is not TrueColor")
    left, top, w, h = picture_rect(width, height)

    def grid(step):
        return [(x, y) for y in range(0, SCREEN_HEIGHT, step) for x in range(0, SCREEN_WIDTH, step)]
    points = grid(1)
    seen = [pixel(left + (2 * x + 1) * w // (2 * SCREEN_WIDTH),
                  top + (2 * y + 1) * h // (2 * SCREEN_HEIGHT)) for x, y in points]

    def colours(number, step):
        return [expected(colour) for colour in grid_colours(frames[number], step)]
    # Without a vsync lock a screenshot may catch the window between two frames.
    # Pairs are ranked on a sparse grid and then counted whole: a few, and every
    # one the grid cannot tell from the best. Frames far apart can look alike on
    # the grid, so of those the latest, the likeliest shown, come first.
    sparse_points = grid(SPARSE_STEP)
    sparse_seen = [seen[y * SCREEN_WIDTH + x] for x, y in sparse_points]
    sparse_frames = {number: colours(number, SPARSE_STEP) for number in frames}
    pairs = sorted(frames)[:-1]
    ranks = {number: misses(sparse_points, sparse_seen, sparse_frames[number],
                            sparse_frames[number + 1]).total() for number in pairs}
    ranked = sorted(pairs, key=lambda number: (ranks[number], -number))
    tolerance = 0 if exact else COLOUR_TOLERANCE
    best = None
    for place, number in enumerate(ranked):
        if place >= 3 and ranks[number] > ranks[ranked[0]]:
            break
        found = misses(points, seen, colours(number, 1), colours(number + 1, 1), tolerance)
        if best is None or found.total() < best[1].total():
            best = number, found
        if found.total() == 0:
            break
    if best is None:
        raise Failure(f"fewer than two frames to compare with: {sorted(frames)}")
    number, found = best
    crawl_samples = SCREEN_WIDTH * len(CRAWL_ROWS)
    other_samples = SCREEN_WIDTH * SCREEN_HEIGHT - crawl_samples
    print(f"{width} x {height}: frames {number}, {number + 1} of {min(frames)}..{max(frames)}, "
          f"misses {found.crawl}/{crawl_samples} in the crawl, "
          f"{found.other}/{other_samples} elsewhere, {found.lit_missed}/{found.lit} lit")
    if exact and found.total() > 0:
        raise Failure("the window does not show the program's pixels exactly at their centres")
    if found.crawl > crawl_samples // 50 or found.other > other_samples // 200:
        raise Failure("the window does not show the program's picture")
    if found.lit_missed > found.lit // 10:
        raise Failure("the window does not show the picture's stars and text")
    bars = [(x, y) for y in range(0, height, 7) for x in range(0, width, 7)
            if not (left <= x < left + w and top <= y < top + h)]
    if any(pixel(x, y) != BLACK for x, y in bars):
        raise Failure("the bars around the picture are not black")
