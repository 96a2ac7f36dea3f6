#!/usr/bin/env python3
"""Runs the real `adcrawl` window on a private Xvfb server and checks what it
shows and how it ends, in an environment as a user's shell has it: no
SDL_VIDEODRIVER, no XDG_RUNTIME_DIR, no Wayland.
Usage: window_test.py CASE ADCRAWL HEADLESS_FRAMES ICON_PIXELS."""

import concurrent.futures
import contextlib
import dataclasses
import os
import random
import re
import resource
import signal
import stat
import struct
import subprocess
import tempfile
import time
import types
import typing

from window_harness import (KEYCODE_A, STARTUP_TIMEOUT, X11, Failure, ended, run_case, skip,
                            wait_for)

SCREEN_24 = "1280x1024x24"
# Only a guard against a hang: how soon the crawl ends is for the bench to show,
# since a loaded machine or a sanitizer build can take seconds to exit.
EXIT_TIMEOUT = 30.0
DISPLAY_RANGE = (100, 800)  # below the numbers kept free for the no-server case
DISPLAY_TRIES = 100
SCREEN_WIDTH, SCREEN_HEIGHT = 320, 200
CRAWL_ROWS = range(120, 200)
COLOUR_TOLERANCE = 12
# The program's, which it ignores: plain words, and dash-words after "--".
IGNORED_ARGUMENTS = ["x", "7", "-", "foo", "--", "-x", "--fullscreen"]
UNSET = ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR")


def user_environment(**extra):
    env = {key: value for key, value in os.environ.items() if key not in UNSET}
    env.update(extra)
    return env


def frames_run(log_path):
    """How many frames the program has drawn by the last picture shown, at
    most: pictures that could not be shown in time were skipped, so a loaded
    machine logs fewer lines than that."""
    with open(log_path) as log:
        retraces = [int(line.split()[0]) for line in log if line.endswith("\n")]
    return retraces[-1] - retraces[0] + 1 if retraces else 0


class Server:
    """A private X server on a display number of its own.

    Compositors elsewhere on the machine (cage's and weston's Xwayland) take the
    lowest free number while starting, and may take the one a server picked
    with -displayfd alone a moment before; numbers far above theirs avoid that.
    A number whose lock another server holds makes Xvfb end at once: try the next.
    A server of another mount namespace (a container) leaves no lock here but
    holds the number's abstract socket, which clients try first: its numbers
    are passed over too. It never resets: a server resets when its last client
    leaves, refusing clients meanwhile, and a program that opens a connection
    right after closing one (a probe at start) would meet that on a loaded
    machine.
    """

    def __init__(self, screen):
        """`screen`: the size of each X screen, apart by spaces."""
        first = random.randrange(*DISPLAY_RANGE)
        for number in range(first, first + DISPLAY_TRIES):
            if number in abstract_displays():
                continue
            read_end, write_end = os.pipe()
            self.process = subprocess.Popen(
                ["Xvfb", f":{number}", "-displayfd", str(write_end),
                 *[word for index, size in enumerate(screen.split())
                   for word in ("-screen", str(index), size)],
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            with os.fdopen(read_end) as pipe:
                started = pipe.readline().strip()
            if started:
                self.display = ":" + started
                return
            self.kill()
        raise Failure("Xvfb did not start")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


def abstract_displays():
    """The display numbers whose abstract sockets are taken in this network namespace."""
    prefix = "@/tmp/.X11-unix/X"
    with open("/proc/net/unix") as sockets:
        return {int(name[len(prefix):]) for name in
                (line.split()[-1] for line in sockets if prefix in line)
                if name.startswith(prefix) and name[len(prefix):].isdigit()}


@contextlib.contextmanager
def xvfb(screen):
    server = Server(screen)
    try:
        yield server
    finally:
        server.kill()


def xdotool(env, *args):
    result = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                            timeout=STARTUP_TIMEOUT)
    if result.returncode != 0:
        raise Failure(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout


class Run:
    """One run of adcrawl in a window on a server."""

    def __init__(self, adcrawl, server, arguments, workdir, closed=(), message=None, find=True,
                 ignored=()):
        self.server = server
        self.message = message
        self.log_path = os.path.join(workdir, "frames.log")
        self.stdout_path = os.path.join(workdir, "stdout")
        self.env = user_environment(DISPLAY=server.display, ADCRAWL_FRAME_LOG=self.log_path)
        with open(self.stdout_path, "wb") as stdout:
            self.process = subprocess.Popen([adcrawl, *arguments], env=self.env,
                                            stdout=stdout, stderr=subprocess.PIPE,
                                            preexec_fn=lambda: starting(closed, ignored))
        self.window = self.find_window() if find else None

    def xdotool(self, *args):
        return xdotool(self.env, *args)

    def find_window(self):
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise Failure(f"adcrawl ended early: {self.process.returncode}, "
                              f"stderr: {self.process.stderr.read().decode()}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^adcrawl$"],
                                   env=self.env, capture_output=True, text=True)
            if found.stdout.split():
                return found.stdout.split()[0]
            time.sleep(0.1)
        raise Failure(f"no window appeared after {STARTUP_TIMEOUT} s")

    def frames_shown(self):
        with open(self.log_path) as log:
            return sum(1 for line in log if line.endswith("\n"))

    def frames_run(self):
        return frames_run(self.log_path)

    def check_running(self):
        """A run that ended is a failure of its own, not a picture that stalled."""
        if self.process.poll() is not None:
            raise Failure(f"adcrawl ended after {self.frames_shown()} frames: status "
                          f"{self.process.returncode}, stderr: "
                          f"{self.process.stderr.read().decode().splitlines()}")

    def wait_for_frames(self, count):
        try:
            wait_for(lambda: self.frames_shown() >= count or self.process.poll() is not None,
                     f"{count} frames shown")
        except Failure:
            raise Failure(f"only {self.frames_shown()} of {count} frames shown after "
                          f"{STARTUP_TIMEOUT} s") from None
        if self.frames_shown() < count:
            self.check_running()

    def placement(self):
        """The window's X, Y, WIDTH and HEIGHT."""
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", self.window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values

    def geometry(self):
        values = self.placement()
        return values["WIDTH"], values["HEIGHT"]

    def screenshot(self):
        # xwd reads a window of another visual than the screen's in pieces, over
        # many frames: adcrawl holds still meanwhile.
        self.process.send_signal(signal.SIGSTOP)
        try:
            wait_for(lambda: process_state(self.process.pid) == "T", "stopped adcrawl")
            dump = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env,
                                  capture_output=True, timeout=STARTUP_TIMEOUT, check=True)
        finally:
            self.process.send_signal(signal.SIGCONT)
        return parse_xwd(dump.stdout)

    def expect_exit(self, status, line, timeout=EXIT_TIMEOUT):
        """The exit status, and on stderr nothing or one line starting with `line`."""
        started = time.monotonic()
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure(f"still running {timeout} s later")
        elapsed = time.monotonic() - started
        # A case that closed the reader's end expects silence.
        stderr = self.process.stderr
        lines = [] if stderr.closed else stderr.read().decode().splitlines()
        print(f"status {self.process.returncode} after {elapsed:.3f} s, stderr: {lines}")
        if self.process.returncode != status:
            raise Failure(f"exit status {self.process.returncode}, not {status}")
        check_lines(lines, line)
        with open(self.stdout_path, "rb") as stdout:
            if stdout.read():
                raise Failure("something was written on stdout")

    def stop(self):
        ended(self.process)


def starting(closed, ignored):
    """In the child before adcrawl starts: its closed descriptors and ignored signals."""
    for fd in closed:
        os.close(fd)
    for number in ignored:
        signal.signal(number, signal.SIG_IGN)


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rpartition(")")[2].split()[0]


def check_lines(lines, line):
    if line is None and lines:
        raise Failure("stderr is not empty")
    if line is not None and (len(lines) != 1 or not lines[0].startswith(line)):
        raise Failure(f"stderr is not one line starting with {line!r}")


TRUE_COLOR, DIRECT_COLOR = 4, 5
VISUAL_CLASSES = {0: "StaticGray", 1: "GrayScale", 2: "StaticColor", 3: "PseudoColor",
                  TRUE_COLOR: "TrueColor", DIRECT_COLOR: "DirectColor"}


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


def picture_rect(width, height):
    """Where a 4:3 picture sits in the window, centred between black bars."""
    if width * 3 <= height * 4:
        w, h = width, width * 3 // 4
    else:
        w, h = height * 4 // 3, height
    return (width - w) // 2, (height - h) // 2, w, h


def headless_frames(helpers, first, last, workdir, message=None):
    path = os.path.join(workdir, "headless")
    subprocess.run([helpers.frames, str(first), str(last), path, *([message] if message else [])],
                   check=True, timeout=300)
    with open(path, "rb") as dump:
        data = dump.read()
    palette = [level << 2 | level >> 4 for level in data[:768]]
    colours = [tuple(palette[3 * i:3 * i + 3]) for i in range(256)]
    size = SCREEN_WIDTH * SCREEN_HEIGHT
    frames = {first + n: data[768 + n * size:768 + (n + 1) * size]
              for n in range((len(data) - 768) // size)}
    return frames, colours


def close(a, b, tolerance=COLOUR_TOLERANCE):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


BLACK = (0, 0, 0)


class Misses(typing.NamedTuple):
    crawl: int  # samples that show neither frame, in the crawl
    other: int  # and elsewhere
    lit: int  # samples lit in both frames: stars and text
    lit_missed: int  # of those, samples that show neither frame

    def total(self):
        return self.crawl + self.other


def misses(samples, pair, colours, tolerance=COLOUR_TOLERANCE):
    """Samples that show neither frame of the pair. The picture is mostly
    black, so a black screen misses few samples: its lit ones are counted apart."""
    crawl = other = lit = lit_missed = 0
    for (x, y), seen in samples.items():
        offset = y * SCREEN_WIDTH + x
        expected = [colours[frame[offset]] for frame in pair]
        shown = any(close(seen, colour, tolerance) for colour in expected)
        if not any(close(colour, BLACK) for colour in expected):
            lit += 1
            lit_missed += not shown
        if not shown:
            if y in CRAWL_ROWS:
                crawl += 1
            else:
                other += 1
    return Misses(crawl, other, lit, lit_missed)


def check_picture(shot, frames, colours, exact=False):
    """The window shows one of the frames, at 4:3 between black bars; `exact`:
    every source pixel's centre in the exact colour, as the window's depth holds it."""
    width, height, pixel, visual_class, held = shot
    if exact:
        colours = [held(colour) for colour in colours]
    print(f"visual class {VISUAL_CLASSES.get(visual_class, visual_class)}")
    if visual_class != TRUE_COLOR:
        raise Failure("the window's visual is not TrueColor")
    left, top, w, h = picture_rect(width, height)
    samples = {}
    for y in range(SCREEN_HEIGHT):
        for x in range(SCREEN_WIDTH):
            samples[x, y] = pixel(left + (2 * x + 1) * w // (2 * SCREEN_WIDTH),
                                  top + (2 * y + 1) * h // (2 * SCREEN_HEIGHT))
    # Without a vsync lock a screenshot may catch the window between two frames.
    # Pairs are ranked on a sparse grid and then counted whole: a few, and every
    # one the grid cannot tell from the best. Frames far apart can look alike on
    # the grid, so of those the latest, the likeliest shown, come first.
    sparse = {key: value for key, value in samples.items() if key[0] % 4 == 0 and key[1] % 4 == 0}
    pairs = {number: (frames[number], frames[number + 1]) for number in sorted(frames)[:-1]}
    ranks = {number: misses(sparse, pair, colours).total() for number, pair in pairs.items()}
    ranked = sorted(pairs, key=lambda number: (ranks[number], -number))
    tolerance = 0 if exact else COLOUR_TOLERANCE
    best = None
    for place, number in enumerate(ranked):
        if place >= 3 and ranks[number] > ranks[ranked[0]]:
            break
        found = misses(samples, pairs[number], colours, tolerance)
        if best is None or found.total() < best[1].total():
            best = number, found
        if found.total() == 0:
            break
    number, found = best
    crawl_misses, other_misses = found.crawl, found.other
    crawl_samples = SCREEN_WIDTH * len(CRAWL_ROWS)
    other_samples = SCREEN_WIDTH * SCREEN_HEIGHT - crawl_samples
    print(f"{width} x {height}: frames {number}, {number + 1} of {min(frames)}..{max(frames)}, "
          f"misses {crawl_misses}/{crawl_samples} in the crawl, "
          f"{other_misses}/{other_samples} elsewhere, {found.lit_missed}/{found.lit} lit")
    if exact and crawl_misses + other_misses > 0:
        raise Failure("the window does not show the program's pixels exactly at their centres")
    if crawl_misses > crawl_samples // 50 or other_misses > other_samples // 200:
        raise Failure("the window does not show the program's picture")
    if found.lit_missed > found.lit // 10:
        raise Failure("the window does not show the picture's stars and text")
    bars = [(x, y) for y in range(0, height, 7) for x in range(0, width, 7)
            if not (left <= x < left + w and top <= y < top + h)]
    if any(pixel(x, y) != BLACK for x, y in bars):
        raise Failure("the bars around the picture are not black")


def check_shows_the_crawl(run, helpers, workdir, exact=False):
    run.wait_for_frames(150)
    shot = run.screenshot()
    # A picture shown late is logged at two retraces, and a display may lag, so
    # every crawl frame so far is a candidate.
    frames, colours = headless_frames(helpers, 0, run.frames_run(), workdir, run.message)
    check_picture(shot, frames, colours, exact)
    return shot


def press_key(run, key="a"):
    run.xdotool("windowfocus", "--sync", run.window)
    run.xdotool("key", key)


def with_x11(run, action):
    x11 = X11(run.server.display)
    try:
        return action(x11)
    finally:
        x11.close()


def check_icon(run, helpers, workdir):
    """The window's icon is the icon library's, pixel for pixel."""
    items = with_x11(run, lambda x11: x11.cardinals(int(run.window), "_NET_WM_ICON"))
    if len(items) < 2:
        raise Failure("the window has no icon")
    width, height = items[0], items[1]
    path = os.path.join(workdir, "icon")
    subprocess.run([helpers.icon, str(width), path], check=True, timeout=STARTUP_TIMEOUT)
    with open(path, "rb") as dump:
        rgba = dump.read()
    expected = [a << 24 | r << 16 | g << 8 | b
                for r, g, b, a in struct.iter_unpack("4B", rgba)]
    print(f"icon {width} x {height}")
    shown = [item & 0xFFFFFFFF for item in items[2:2 + width * height]]  # longs, sign-extended
    if width != height or shown != expected:
        raise Failure("the window's icon is not the crawl icon")


# What a case does once the window shows the crawl, and how adcrawl then ends.

def shows_picture(run, helpers, workdir):
    check_shows_the_crawl(run, helpers, workdir)
    press_key(run)


def shows_picture_at_any_size(run, helpers, workdir):
    width, height, *_ = check_shows_the_crawl(run, helpers, workdir)
    if (width, height) != (1280, 960):
        raise Failure(f"default window size {width} x {height}")
    check_icon(run, helpers, workdir)
    for size in ((1200, 480), (640, 900)):
        run.xdotool("windowsize", "--sync", run.window, *map(str, size))
        run.wait_for_frames(run.frames_shown() + 10)
        width, height, *_ = check_shows_the_crawl(run, helpers, workdir)
        if (width, height) != size:
            raise Failure(f"resized window is {width} x {height}")
    press_key(run)


def shows_own_message(run, helpers, workdir):
    """The own message, which the built-in one's frames do not match."""
    shot = check_shows_the_crawl(run, helpers, workdir)
    frames, colours = headless_frames(helpers, 0, run.frames_run(), workdir)
    try:
        check_picture(shot, frames, colours)
    except Failure:
        press_key(run)
        return
    raise Failure("the window shows the built-in message")


def exact_below_twice(run, helpers, workdir):
    """Sizes from 1x to 2x, where every pixel would be a blend without care."""
    for size in ((638, 479), (400, 300), (533, 400), (320, 240), (321, 241)):
        run.xdotool("windowsize", "--sync", run.window, *map(str, size))
        run.wait_for_frames(run.frames_shown() + 10)
        width, height, *_ = check_shows_the_crawl(run, helpers, workdir, exact=True)
        if (width, height) != size:
            raise Failure(f"resized window is {width} x {height}")
    press_key(run)


RESIZES = 1000
RESIZE_PAUSE = 0.05  # seconds, at most, between two resizes
SMALLEST, LARGEST = (320, 240), (1280, 960)
LARGE = (640, 480)  # from here up a new surface takes long enough to be resized again meanwhile


def resized_often(run, helpers, workdir):
    """Resized a thousand times at random moments, the window goes on showing
    the crawl, exact at its last size."""
    x11 = X11(run.server.display)
    try:
        for _ in range(RESIZES):
            run.check_running()
            size = [random.randint(low, high) for low, high in zip(LARGE, LARGEST)]
            x11.resize(int(run.window), *size)
            time.sleep(random.uniform(0, RESIZE_PAUSE))
    finally:
        x11.close()
    run.wait_for_frames(run.frames_shown() + 10)
    width, height, *_ = check_shows_the_crawl(run, helpers, workdir, exact=True)
    print(f"{RESIZES} resizes, the last to {width} x {height}")
    if [width, height] != size:
        raise Failure(f"the window is {width} x {height}, not {size[0]} x {size[1]}")
    press_key(run)


def double_click(run):
    run.xdotool("mousemove", "--window", run.window, "100", "100")
    run.xdotool("click", "--repeat", "2", "--delay", "80", "1")


def settled_placement(run):
    """The window's place once window manager and adcrawl are done moving it."""
    last = None
    for _ in range(100):
        run.wait_for_frames(run.frames_shown() + 10)
        values = run.placement()
        if values == last:
            return values
        last = values
    raise Failure("the window does not settle")


def on_screen(values, screen):
    width, height = screen
    return (values["X"] >= 0 and values["Y"] >= 0 and values["X"] + values["WIDTH"] <= width and
            values["Y"] + values["HEIGHT"] <= height)


def leaves_fullscreen(screen, windowed):
    """Started in fullscreen, a double-click gives the default window, on screen."""
    def action(run, helpers, workdir):
        before = settled_placement(run)
        print(f"fullscreen: {before}")
        double_click(run)
        after = settled_placement(run)
        print(f"left: {after}")
        if (after["WIDTH"], after["HEIGHT"]) != windowed or not on_screen(after, screen):
            raise Failure(f"the window is not {windowed[0]} x {windowed[1]} on the screen")
        press_key(run)
    return action


def returns_from_fullscreen(run, helpers, workdir):
    """Into fullscreen and out again: the window's size and place as before."""
    run.xdotool("windowmove", "--sync", run.window, "30", "10")  # frame and all on screen
    before = settled_placement(run)
    double_click(run)
    during = settled_placement(run)
    time.sleep(1)  # two double-clicks, not one quadruple click
    double_click(run)
    after = settled_placement(run)
    print(f"before {before}, fullscreen {during}, after {after}")
    if during == before or after != before:
        raise Failure("the window did not come back to its size and place")
    press_key(run)


def toggles_alone(run, helpers, workdir):
    """With no window manager a double-click covers the screen as --fullscreen
    does, the picture laid out for it, and a second one gives the window back."""
    before = settled_placement(run)
    double_click(run)
    during = settled_placement(run)
    print(f"before {before}, after a double-click {during}")
    if (during["X"], during["Y"], during["WIDTH"], during["HEIGHT"]) != (0, 0, 1280, 1024):
        raise Failure("the double-click did not cover the screen")
    check_shows_the_crawl(run, helpers, workdir, exact=True)
    time.sleep(1)  # two double-clicks, not one quadruple click
    double_click(run)
    after = settled_placement(run)
    if after != before:
        raise Failure(f"the window did not come back: {after}")
    check_shows_the_crawl(run, helpers, workdir, exact=True)
    press_key(run)


def covers_the_screen(run, helpers, workdir):
    run.wait_for_frames(20)
    if run.geometry() != (1280, 1024):
        raise Failure(f"fullscreen window is {run.geometry()}")
    shows_picture(run, helpers, workdir)


def key(name):
    def action(run, helpers, workdir):
        run.wait_for_frames(20)
        press_key(run, name)
    return action


def send_signal(number):
    def action(run, helpers, workdir):
        run.wait_for_frames(20)
        run.process.send_signal(number)
    return action


def ignored_signal(number):
    """A signal ignored when adcrawl started: the crawl goes on, and a key ends it."""
    def action(run, helpers, workdir):
        run.wait_for_frames(20)
        run.process.send_signal(number)
        run.wait_for_frames(run.frames_shown() + 20)
        press_key(run)
    return action


def close_request(run, helpers, workdir):
    run.wait_for_frames(20)
    with_x11(run, lambda x11: x11.send_delete_window(int(run.window)))


def window_destroyed(run, helpers, workdir):
    run.wait_for_frames(20)
    run.xdotool("windowclose", run.window)


def window_destroyed_unread(run, helpers, workdir):
    """The lost-display line goes to a pipe whose reader is gone."""
    run.wait_for_frames(20)
    run.process.stderr.close()
    run.xdotool("windowclose", run.window)


def fits_the_screen(size):
    def action(run, helpers, workdir):
        run.wait_for_frames(20)
        values = run.placement()
        print(f"window {values['WIDTH']} x {values['HEIGHT']} at {values['X']}, {values['Y']}")
        if (values["WIDTH"], values["HEIGHT"]) != size or values["X"] < 0 or values["Y"] < 0:
            raise Failure(f"the window is not {size[0]} x {size[1]} on the screen")
        press_key(run)
    return action


def server_stopped(number):
    """The server stops answering (SIGSTOP), then the signal comes."""
    def action(run, helpers, workdir):
        run.wait_for_frames(20)
        run.server.process.send_signal(signal.SIGSTOP)
        time.sleep(0.5)  # adcrawl now waits on the server
        run.process.send_signal(number)
    return action


def server_killed(run, helpers, workdir):
    run.wait_for_frames(20)
    run.server.kill()


@dataclasses.dataclass
class WindowCase:
    action: typing.Callable
    screen: str = SCREEN_24
    arguments: list = dataclasses.field(default_factory=lambda: IGNORED_ARGUMENTS)
    status: int = 0
    line: typing.Optional[str] = None  # how the one line on stderr starts; None for silence
    closed: tuple = ()  # standard descriptors adcrawl starts without
    ignored: tuple = ()  # signals ignored when adcrawl starts, as nohup and trap '' leave them
    message: typing.Optional[str] = None  # a message file's text, named by MESSAGE in arguments
    window_manager: bool = False  # openbox on the server first


LOST = "adcrawl: lost the display: "
MESSAGE = "{message}"
# Dense rows from the first one on, far from the built-in message in any frame.
OWN_MESSAGE = "".join(["abcdefghij\r\n", "0123456789\r\n", "KLMNOPQRST\r\n", "\r\n"] * 20)
WINDOW_CASES = {
    "picture": WindowCase(shows_picture_at_any_size),
    "exact_sizes": WindowCase(exact_below_twice),
    "depth15": WindowCase(shows_picture, screen="1280x1024x15"),
    "depth16": WindowCase(shows_picture, screen="1280x1024x16"),
    "depth30": WindowCase(shows_picture, screen="1280x1024x30"),
    "resized_depth16": WindowCase(resized_often, screen="1280x1024x16"),
    "resized_depth24": WindowCase(resized_often),
    "resized_depth30": WindowCase(resized_often, screen="1280x1024x30"),
    "resized_wm": WindowCase(resized_often, window_manager=True),
    "fullscreen": WindowCase(covers_the_screen, arguments=["--fullscreen", *IGNORED_ARGUMENTS]),
    "fullscreen_abbreviated": WindowCase(covers_the_screen, arguments=["x", "--full"]),
    "fullscreen_left": WindowCase(leaves_fullscreen((1366, 768), (960, 720)), screen="1366x768x24",
                                  arguments=["--fullscreen"]),
    "fullscreen_left_wm": WindowCase(leaves_fullscreen((1366, 768), (960, 720)),
                                     screen="1366x768x24", arguments=["--fullscreen"],
                                     window_manager=True),
    "double_click_alone": WindowCase(toggles_alone),
    "fullscreen_return_wm": WindowCase(returns_from_fullscreen, screen="1366x768x24",
                                       window_manager=True),
    "key": WindowCase(key("a")),
    "mute_key": WindowCase(key("XF86AudioMute")),
    # Keys SDL has no scan code for: one of the keymap's, and keysyms that
    # xdotool puts on a spare keycode for the press.
    "record_key": WindowCase(key("XF86AudioRecord")),
    "eacute_key": WindowCase(key("eacute")),
    "euro_key": WindowCase(key("EuroSign")),
    "shift_key": WindowCase(key("Shift_L")),
    "nohup": WindowCase(ignored_signal(signal.SIGHUP), ignored=(signal.SIGHUP,)),
    "trap_sigterm": WindowCase(ignored_signal(signal.SIGTERM), ignored=(signal.SIGTERM,)),
    "background_sigint": WindowCase(ignored_signal(signal.SIGINT), ignored=(signal.SIGINT,)),
    "close": WindowCase(close_request),
    "sigterm": WindowCase(send_signal(signal.SIGTERM)),
    "sigint": WindowCase(send_signal(signal.SIGINT)),
    "sighup": WindowCase(send_signal(signal.SIGHUP)),
    "window_destroyed": WindowCase(window_destroyed, status=1, line=LOST),
    "window_destroyed_unread": WindowCase(window_destroyed_unread, status=1),
    "server_killed": WindowCase(server_killed, status=1, line=LOST),
    "stopped_server_sigterm": WindowCase(server_stopped(signal.SIGTERM), status=1, line=LOST),
    "stopped_server_sigint": WindowCase(server_stopped(signal.SIGINT), status=1, line=LOST),
    "stopped_server_sighup": WindowCase(server_stopped(signal.SIGHUP), status=1, line=LOST),
    "closed_stdout_stderr": WindowCase(key("a"), closed=(1, 2)),
    "closed_stdin_stderr": WindowCase(key("a"), closed=(0, 2)),
    "screen_320x200": WindowCase(fits_the_screen((266, 200)), screen="320x200x24"),
    "screen_200x100": WindowCase(fits_the_screen((133, 100)), screen="200x100x24"),
    "screen_1x1": WindowCase(fits_the_screen((1, 1)), screen="1x1x24"),
    "message": WindowCase(shows_own_message, arguments=["x", "--message", MESSAGE],
                          message=OWN_MESSAGE),
}


def with_message_file(arguments, message, workdir):
    """The arguments with MESSAGE standing for a file that holds `message`."""
    if message is None:
        return arguments, None
    path = os.path.join(workdir, "ad.txt")
    with open(path, "w", newline="") as file:
        file.write(message)
    return [path if word == MESSAGE else word for word in arguments], path


def openbox(server):
    return subprocess.Popen(["openbox", "--sm-disable"],
                            env=user_environment(DISPLAY=server.display),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


@contextlib.contextmanager
def window_manager(server, wanted):
    """A window manager of the desktop's kind on the server, while it lasts."""
    if not wanted:
        yield
        return
    manager = openbox(server)
    try:
        deadline = time.monotonic() + STARTUP_TIMEOUT
        probe = X11(server.display)
        try:
            while not probe.cardinals(probe.root(), "_NET_SUPPORTING_WM_CHECK"):
                if time.monotonic() > deadline or manager.poll() is not None:
                    raise Failure("the window manager did not start")
                time.sleep(0.05)
            if not probe.window_manager_maps(deadline - time.monotonic()):
                raise Failure("the window manager maps no window")
        finally:
            probe.close()
        yield
    finally:
        manager.kill()
        manager.wait()


def run_window_case(case, adcrawl, helpers):
    with tempfile.TemporaryDirectory() as workdir, xvfb(case.screen) as server, \
            window_manager(server, case.window_manager):
        arguments, message = with_message_file(case.arguments, case.message, workdir)
        run = Run(adcrawl, server, arguments, workdir, case.closed, message,
                  ignored=case.ignored)
        try:
            case.action(run, helpers, workdir)
            run.expect_exit(case.status, case.line)
        finally:
            run.stop()


# Runs that open no window: the display, if any, is "none", "empty", "unused"
# (a number no server has) or a screen; stdout must match `output`, or is a
# full device of the test's own.

@dataclasses.dataclass
class PlainCase:
    display: str
    arguments: list
    status: int
    line: typing.Optional[str]
    output: str = ""
    stdout: str = "pipe"  # or "full" (a full device), "closed"
    message: typing.Optional[str] = None  # as in WindowCase


CANNOT_OPEN = "adcrawl: cannot open a display: "
HELP = r"Usage: adcrawl .*--fullscreen"
VERSION = r"adcrawl \d+\.\d+\.\d+\n\Z"
CANNOT_WRITE = "adcrawl: cannot write standard output: No space left on device"
CLOSED = "adcrawl: cannot write standard output: it is closed"
USAGE = "adcrawl: unknown option "


def refused(word, nearest=None):
    """The usage line for an unknown option: status 2, the word, the guess."""
    hint = f"; did you mean '{nearest}'?" if nearest else ""
    return PlainCase("none", ["x", word, "--help"], 2, f"{USAGE}'{word}'{hint} (see --help)")


PLAIN_CASES = {
    "no_display": PlainCase("none", IGNORED_ARGUMENTS, 1, CANNOT_OPEN),
    "no_server": PlainCase("unused", [], 1, CANNOT_OPEN),
    "depth8": PlainCase("1280x1024x8", [], 1, "adcrawl: cannot draw on this display: "),
    "help": PlainCase("none", ["x", "--help", "--bad"], 0, None, HELP),
    "help_short": PlainCase("none", ["-h"], 0, None, HELP),
    "help_abbreviated": PlainCase("none", ["--he"], 0, None, HELP),
    "version": PlainCase("none", ["--version", "y"], 0, None, VERSION),
    "version_short": PlainCase("none", ["-V", "-x"], 0, None, VERSION),
    "options_end": PlainCase("none", ["--", "--help"], 1, CANNOT_OPEN),
    "empty_display": PlainCase("empty", [], 1, CANNOT_OPEN + "DISPLAY is empty"),
    # The screensaver modes name the display as the window does.
    "root_empty_display": PlainCase("empty", ["-root"], 1, CANNOT_OPEN + "DISPLAY is empty"),
    "window_id_no_display": PlainCase("none", ["-window-id", "0x200001"], 1,
                                      CANNOT_OPEN + "DISPLAY is not set"),
    "help_full": PlainCase("none", ["--help"], 1, CANNOT_WRITE, stdout="full"),
    "version_full": PlainCase("none", ["--version"], 1, CANNOT_WRITE, stdout="full"),
    "help_closed": PlainCase("none", ["--help"], 1, CLOSED, stdout="closed"),
    "version_closed": PlainCase("none", ["-V"], 1, CLOSED, stdout="closed"),
    "typo": refused("--fulscreen", "--fullscreen"),
    "capitals": refused("--FULLSCREEN", "--fullscreen"),
    "single_dash": refused("-fullscreen", "--fullscreen"),
    "short_typo": refused("-v", "-V"),
    "unknown_dash": refused("-x"),
    "value_refused": PlainCase("none", ["--fullscreen=yes"], 2,
                               "adcrawl: --fullscreen takes no value (see --help)"),
    # A message refused before any display is tried: status 2, not 1.
    "message_refused": PlainCase("none", ["--message", MESSAGE], 2,
                                 "adcrawl: " + MESSAGE + ":2:5: U+001B is not in the crawl's font "
                                 "(A-Z, 0-9 and space)", message="OUR\nBBS \x1b[2J\n"),
    "message_missing": PlainCase("none", ["--message", "/nonexistent/ad.txt"], 2,
                                 "adcrawl: cannot read the message /nonexistent/ad.txt: "
                                 "No such file or directory"),
    "root_and_window_id": PlainCase("none", ["-root", "-window-id", "0x200001"], 2,
                                    "adcrawl: --root and --window-id each name the window "
                                    "to draw in: give one (see --help)"),
    "window_id_above_32_bits": PlainCase("none", ["-window-id", "0x100200001"], 2,
                                         "adcrawl: --window-id needs an X window number, not "
                                         "'0x100200001' (see --help)"),
    "window_id_escaped": PlainCase("none", ["-window-id", "1\x1b[2J\n"], 2,
                                   "adcrawl: --window-id needs an X window number, not "
                                   "'1\\x1b[2J\\n' (see --help)"),
    "typo_escaped": PlainCase("none", ["--\x1b]0;x\x07"], 2,
                              "adcrawl: unknown option '--\\x1b]0;x\\x07' (see --help)"),
    "print_message": PlainCase("none", ["x", "--print-message", "--bad"], 0, None,
                               r" STEP IN \n\n   TO    \n.*\n   QWT   \n\Z"),
    "print_message_full": PlainCase("none", ["--print-message"], 1, CANNOT_WRITE, stdout="full"),
}


def unused_display():
    taken = abstract_displays()
    for number in range(900, 1000):
        if number not in taken and not any(os.path.exists(path) for path in
                                           (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise Failure("no unused display number")


@contextlib.contextmanager
def standard_output(case):
    """A pipe, none, or a full device made in a folder of the test's own."""
    if case.stdout != "full":
        yield subprocess.PIPE if case.stdout == "pipe" else None
        return
    with tempfile.TemporaryDirectory() as workdir:
        path = os.path.join(workdir, "full")
        try:
            os.mknod(path, 0o600 | stat.S_IFCHR, os.makedev(1, 7))
            device = open(path, "wb")
        except OSError as error:
            skip(f"a full device of our own needs root: {error}")
        with device:
            yield device


def run_plain(adcrawl, case, display):
    with tempfile.TemporaryDirectory() as workdir:
        arguments, message = with_message_file(case.arguments, case.message, workdir)
        line = case.line.replace(MESSAGE, message) if message else case.line
        run_plain_with(adcrawl, dataclasses.replace(case, arguments=arguments, line=line), display)


def run_plain_with(adcrawl, case, display):
    env = user_environment() if display is None else user_environment(DISPLAY=display)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    with standard_output(case) as stdout:
        closed = (lambda: os.close(1)) if case.stdout == "closed" else None
        result = subprocess.run([adcrawl, *case.arguments], env=env, stdout=stdout,
                                stderr=subprocess.PIPE, timeout=STARTUP_TIMEOUT,
                                preexec_fn=closed)
    elapsed = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    lines = result.stderr.decode().splitlines()
    print(f"status {result.returncode} after {elapsed:.3f} s ({cpu:.3f} s CPU), stderr: {lines}")
    if result.returncode != case.status:
        raise Failure(f"exit status {result.returncode}, not {case.status}")
    check_lines(lines, case.line)
    output = (result.stdout or b"").decode()
    if not re.match(case.output, output, re.DOTALL) or (not case.output and output):
        raise Failure(f"unexpected stdout: {output!r}")


def run_plain_case(case, adcrawl):
    if case.display == "none":
        run_plain(adcrawl, case, None)
    elif case.display == "empty":
        run_plain(adcrawl, case, "")
    elif case.display == "unused":
        run_plain(adcrawl, case, unused_display())
    else:
        with xvfb(case.display) as server:
            run_plain(adcrawl, case, server.display)


def server_killed_starting(adcrawl):
    """The X server killed at moments of SDL's start: one line of adcrawl's own, and 1."""
    outcomes = []
    for delay in range(0, 300, 15):
        with xvfb(SCREEN_24) as server:
            process = subprocess.Popen([adcrawl], env=user_environment(DISPLAY=server.display),
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            time.sleep(delay / 1000)
            server.kill()
            try:
                out, err = process.communicate(timeout=STARTUP_TIMEOUT)
            finally:
                ended(process)
        lines = err.decode().splitlines()
        outcomes.append(f"{delay} ms: {process.returncode} {lines}")
        if process.returncode != 1 or out or len(lines) != 1 or \
                not lines[0].startswith((LOST, CANNOT_OPEN)):
            print("\n".join(outcomes))
            raise Failure(f"killed after {delay} ms: not one line of adcrawl's own and 1")
    print("\n".join(outcomes))


KEYCODES = range(8, 256)
KEY_TIMEOUT = 10.0  # a key that reached the window has ended it well before
SWEEP_SERVERS = 4


def keycode_ends_the_crawl(adcrawl, server, x11, keycode, workdir):
    """One window, one XTEST tap of the keycode: what went wrong, or None."""
    run = Run(adcrawl, server, [], workdir)
    try:
        run.wait_for_frames(2)
        x11.focus(int(run.window))
        name = x11.key_name(keycode)
        x11.tap(keycode)
        try:
            run.process.wait(KEY_TIMEOUT)
        except subprocess.TimeoutExpired:
            run.stop()
            if not x11.reaches_a_window(keycode):
                print(f"keycode {keycode} ({name}) reaches no window: the X server keeps it")
                return None
            return f"{keycode} ({name}): still running"
        errors = run.process.stderr.read().decode().strip()
        if run.process.returncode != 0 or errors:
            return f"{keycode} ({name}): status {run.process.returncode}, stderr {errors!r}"
        return None
    finally:
        run.stop()


def sweep_keycodes(adcrawl, keycodes):
    """The failures among the keycodes, on a server of their own."""
    failures = []
    with tempfile.TemporaryDirectory() as workdir, xvfb(SCREEN_24) as server:
        # A client kept connected throughout: with none left between two runs
        # the server would reset, and refuse the next run meanwhile.
        x11 = X11(server.display)
        try:
            for keycode in keycodes:
                failure = keycode_ends_the_crawl(adcrawl, server, x11, keycode, workdir)
                if failure:
                    failures.append(failure)
        finally:
            x11.close()
    return failures


def keycode_sweep(adcrawl):
    """Every X keycode, as a press and release through XTEST, ends the crawl."""
    # Processes, not threads: parts of Xlib keep unguarded state of their own.
    shares = [KEYCODES[start::SWEEP_SERVERS] for start in range(SWEEP_SERVERS)]
    with concurrent.futures.ProcessPoolExecutor(SWEEP_SERVERS) as pool:
        failures = sum(pool.map(sweep_keycodes, [adcrawl] * SWEEP_SERVERS, shares), [])
    print(f"keycodes {KEYCODES[0]} to {KEYCODES[-1]}: "
          f"{len(KEYCODES) - len(failures)} of {len(KEYCODES)} end the crawl or reach no window")
    if failures:
        raise Failure("keys that do not end the crawl: " + "; ".join(sorted(failures)))


def stopped_server_starting(adcrawl):
    """Started against a server that does not answer, each stop signal ends
    adcrawl with one line of its own and 1."""
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        with xvfb(SCREEN_24) as server:
            server.process.send_signal(signal.SIGSTOP)
            process = subprocess.Popen([adcrawl], env=user_environment(DISPLAY=server.display),
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                time.sleep(1)
                process.send_signal(number)
                started = time.monotonic()
                out, err = process.communicate(timeout=EXIT_TIMEOUT)
            finally:
                ended(process)
        lines = err.decode().splitlines()
        print(f"{number.name}: status {process.returncode} after "
              f"{time.monotonic() - started:.3f} s, stderr: {lines}")
        if process.returncode != 1 or out:
            raise Failure(f"exit status {process.returncode}, not 1, or output on stdout")
        check_lines(lines, CANNOT_OPEN)


STARTS = 40
START_STEP = 0.005  # seconds between the moments the starts are resized at


def resized_starting(adcrawl):
    """Resized at moments from 0 to 195 ms after its window maps, every run
    goes on showing the crawl and ends on a key with 0."""
    with tempfile.TemporaryDirectory() as workdir, xvfb(SCREEN_24) as server:
        x11 = X11(server.display)  # kept connected, so the server does not reset between runs
        try:
            x11.watch_maps()
            for start in range(STARTS):
                rundir = os.path.join(workdir, str(start))
                os.mkdir(rundir)
                run = Run(adcrawl, server, [], rundir, find=False)
                try:
                    window = x11.mapped_window(STARTUP_TIMEOUT)
                    if window is None:
                        raise Failure("no window appeared")
                    time.sleep(start * START_STEP)
                    size = [random.randint(low, high) for low, high in zip(SMALLEST, LARGEST)]
                    x11.resize(window, *size)
                    shown = run.frames_shown()
                    run.wait_for_frames(shown + 10)
                    print(f"resized {start * START_STEP * 1000:.0f} ms after the map to "
                          f"{size[0]} x {size[1]}, {shown} frames shown by then")
                    x11.focus(window)
                    x11.tap(KEYCODE_A)
                    run.expect_exit(0, None)
                finally:
                    run.stop()
        finally:
            x11.close()
    print(f"{STARTS} starts: each showed the crawl after its resize and ended on a key")


def named_screen(adcrawl, helpers):
    """DISPLAY=:n.1: the window opens on the server's second screen, sized for it."""
    with tempfile.TemporaryDirectory() as workdir, xvfb(f"{SCREEN_24} 1024x768x24") as server:
        run = Run(adcrawl, types.SimpleNamespace(display=server.display + ".1"), [], workdir)
        try:
            values = run.placement()
            print(f"on {run.env['DISPLAY']}: {values}")
            if values["SCREEN"] != 1 or (values["WIDTH"], values["HEIGHT"]) != (960, 720):
                raise Failure("the window is not 960 x 720 on screen 1")
            check_shows_the_crawl(run, helpers, workdir)
            press_key(run)
            run.expect_exit(0, None)
        finally:
            run.stop()


STOP_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def signal_caught(pid, number):
    """Whether the process has a handler of its own for the signal."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("SigCgt:"):
                return bool(int(line.split()[1], 16) >> (number - 1) & 1)
    return False


def waits_in_read(pid, fd):
    """Whether the process waits in read() on the descriptor."""
    with open(f"/proc/{pid}/syscall") as syscall:
        fields = syscall.read().split()
    return len(fields) > 1 and fields[0] == "0" and int(fields[1], 16) == fd


def wait_until(check, what):
    deadline = time.monotonic() + STARTUP_TIMEOUT
    while not check():
        if time.monotonic() > deadline:
            raise Failure(f"{what} did not happen")
        time.sleep(0.001)


def expect_quiet_exit(process, status, what):
    out, err = process.communicate(timeout=EXIT_TIMEOUT)
    lines = err.decode().splitlines()
    print(f"{what}: status {process.returncode}, stderr: {lines}")
    if process.returncode != status or out or lines:
        raise Failure(f"{what}: status {process.returncode}, not {status} and silence")


def signal_reading_message(adcrawl):
    """A stop signal while --message - waits on a pipe ends adcrawl with 0 and no window."""
    for number in STOP_SIGNALS:
        with xvfb(SCREEN_24) as server:
            process = subprocess.Popen([adcrawl, "--message", "-"],
                                       env=user_environment(DISPLAY=server.display),
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
            try:
                wait_until(lambda: waits_in_read(process.pid, 0), "a wait on the message")
                process.send_signal(number)
                expect_quiet_exit(process, 0, f"{number.name} while reading the message")
            finally:
                ended(process)


SIGNAL_STARTS = 30


def signal_starting(adcrawl):
    """A stop signal at moments of the start ends adcrawl with 0 once it has its
    handler; only one that comes while the system still loads adcrawl's
    libraries, before any of its code runs, ends it as the signal does."""
    outcomes = {}
    with xvfb(SCREEN_24) as server:
        x11 = X11(server.display)  # kept connected, so the server does not reset between runs
        try:
            for start in range(SIGNAL_STARTS):
                number = STOP_SIGNALS[start % len(STOP_SIGNALS)]
                process = subprocess.Popen([adcrawl], env=user_environment(DISPLAY=server.display),
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    time.sleep(start * 0.001)
                    caught = signal_caught(process.pid, number)
                    process.send_signal(number)
                    out, err = process.communicate(timeout=EXIT_TIMEOUT)
                finally:
                    ended(process)
                outcome = "caught" if caught else "loading"
                outcomes[outcome] = outcomes.get(outcome, 0) + 1
                if process.returncode != 0 and (caught or process.returncode != -number):
                    raise Failure(f"{number.name} after {start} ms ({outcome}): status "
                                  f"{process.returncode}, stderr {err.decode().splitlines()}")
                if out or (process.returncode == 0 and err):
                    raise Failure(f"{number.name} after {start} ms: output {out!r} {err!r}")
        finally:
            x11.close()
    print(f"{SIGNAL_STARTS} starts, a signal at 0 to {SIGNAL_STARTS - 1} ms: {outcomes}")


WM_STARTS = 50
WM_OFFSETS = (-0.2, 0.6)  # seconds from the window manager's start to adcrawl's


def started_with_window_manager(adcrawl):
    """Started at random moments of openbox's start, as a desktop's autostart
    starts it, the window shows every time and a key ends it with 0."""
    shown = 0
    with tempfile.TemporaryDirectory() as workdir, xvfb(SCREEN_24) as server:
        x11 = X11(server.display)  # kept connected, so the server does not reset between runs
        try:
            for start in range(WM_STARTS):
                rundir = os.path.join(workdir, str(start))
                os.mkdir(rundir)
                offset = random.uniform(*WM_OFFSETS)
                manager = openbox(server) if offset >= 0 else None
                time.sleep(abs(offset))
                run = Run(adcrawl, server, [], rundir, find=False)
                manager = manager or openbox(server)
                try:
                    run.window = run.find_window()
                    run.wait_for_frames(5)
                    press_key(run)
                    run.expect_exit(0, None)
                    shown += 1
                except Failure as failure:
                    raise Failure(f"started {offset:+.3f} s after openbox, after {shown} of "
                                  f"{start} shown: {failure}")
                finally:
                    run.stop()
                    ended(manager)
        finally:
            x11.close()
    print(f"{shown} of {WM_STARTS} starts at moments of openbox's start shown and ended")


@dataclasses.dataclass
class Helpers:
    frames: str
    icon: str


def main(case, adcrawl, frames_helper, icon_helper):
    if case == "server_killed_starting":
        server_killed_starting(adcrawl)
    elif case == "stopped_server_starting":
        stopped_server_starting(adcrawl)
    elif case == "named_screen":
        named_screen(adcrawl, Helpers(frames_helper, icon_helper))
    elif case == "signal_reading_message":
        signal_reading_message(adcrawl)
    elif case == "signal_starting":
        signal_starting(adcrawl)
    elif case == "window_manager_starting":
        started_with_window_manager(adcrawl)
    elif case == "resized_starting":
        resized_starting(adcrawl)
    elif case == "keycodes":
        keycode_sweep(adcrawl)
    elif case in PLAIN_CASES:
        run_plain_case(PLAIN_CASES[case], adcrawl)
    else:
        run_window_case(WINDOW_CASES[case], adcrawl, Helpers(frames_helper, icon_helper))


if __name__ == "__main__":
    run_case(main)
