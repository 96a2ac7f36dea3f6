#!/usr/bin/env python3
"""Runs the real `adcrawl` window on a private Xvfb server and checks what it
shows and how it ends. Usage: window_test.py CASE ADCRAWL HEADLESS_FRAMES."""

import contextlib
import ctypes
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

SCREEN = "1280x1024x24"
STARTUP_TIMEOUT = 60.0  # sanitizer builds start slowly
EXIT_TIMEOUT = 1.0  # a key press or close ends the crawl within a frame
SCREEN_WIDTH, SCREEN_HEIGHT = 320, 200
CRAWL_ROWS = range(120, 200)
COLOUR_TOLERANCE = 12


class Failure(Exception):
    pass


@contextlib.contextmanager
def xvfb():
    """A private X server on a display number it picks itself."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        yield ":" + number
    finally:
        server.kill()
        server.wait()


class Run:
    """One run of adcrawl with a few arguments, which it ignores."""

    def __init__(self, adcrawl, display, workdir):
        self.log_path = os.path.join(workdir, "frames.log")
        self.stdout_path = os.path.join(workdir, "stdout")
        env = dict(os.environ, DISPLAY=display, ADCRAWL_FRAME_LOG=self.log_path)
        self.env = env
        with open(self.stdout_path, "wb") as stdout:
            self.process = subprocess.Popen([adcrawl, "--fullscreen", "-x", "7"], env=env,
                                            stdout=stdout, stderr=subprocess.PIPE)
        self.window = self.find_window()

    def xdotool(self, *args, timeout=STARTUP_TIMEOUT):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=timeout)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def find_window(self):
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise Failure(f"adcrawl ended early: {self.process.returncode}")
            found = subprocess.run(["xdotool", "search", "--name", "^adcrawl$"], env=self.env,
                                   capture_output=True, text=True)
            if found.stdout.split():
                return found.stdout.split()[0]
            time.sleep(0.1)
        raise Failure("no window appeared")

    def frames_shown(self):
        with open(self.log_path) as log:
            return sum(1 for line in log if line.endswith("\n"))

    def wait_for_frames(self, count):
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while self.frames_shown() < count:
            if time.monotonic() > deadline:
                raise Failure(f"only {self.frames_shown()} frames shown")
            time.sleep(0.05)

    def geometry(self):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", self.window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["WIDTH"], values["HEIGHT"]

    def screenshot(self):
        dump = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env,
                              capture_output=True, timeout=STARTUP_TIMEOUT, check=True)
        return parse_xwd(dump.stdout)

    def expect_exit(self, status, timeout=EXIT_TIMEOUT):
        started = time.monotonic()
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure(f"still running {timeout} s later")
        stderr = self.process.stderr.read().decode()
        if self.process.returncode != status:
            raise Failure(f"exit status {self.process.returncode}, stderr: {stderr}")
        with open(self.stdout_path, "rb") as stdout:
            if stdout.read():
                raise Failure("something was written on stdout")
        return time.monotonic() - started

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def parse_xwd(data):
    """Width, height and a function giving the (r, g, b) at a pixel."""
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    masks, colours = header[14:17], header[19]
    if bits_per_pixel != 32:
        raise Failure(f"unexpected screenshot depth {bits_per_pixel}")
    start = header_size + colours * 12
    pixel_format = ("<I" if byte_order == 0 else ">I")
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]

    def pixel(x, y):
        (value,) = struct.unpack_from(pixel_format, data, start + y * bytes_per_line + x * 4)
        return tuple((value & mask) >> shift for mask, shift in zip(masks, shifts))

    return width, height, pixel


def picture_rect(width, height):
    """Where a 4:3 picture sits in the window, centred between black bars."""
    if width * 3 <= height * 4:
        w, h = width, width * 3 // 4
    else:
        w, h = height * 4 // 3, height
    return (width - w) // 2, (height - h) // 2, w, h


def headless_frames(helper, first, last, workdir):
    path = os.path.join(workdir, "headless")
    subprocess.run([helper, str(first), str(last), path], check=True, timeout=300)
    with open(path, "rb") as dump:
        data = dump.read()
    palette = [level << 2 | level >> 4 for level in data[:768]]
    colours = [tuple(palette[3 * i:3 * i + 3]) for i in range(256)]
    size = SCREEN_WIDTH * SCREEN_HEIGHT
    frames = {first + n: data[768 + n * size:768 + (n + 1) * size]
              for n in range((len(data) - 768) // size)}
    return frames, colours


def close(a, b):
    return all(abs(p - q) <= COLOUR_TOLERANCE for p, q in zip(a, b))


def check_picture(shot, frames, colours):
    """The window shows one of the candidate frames, at 4:3 between black bars."""
    width, height, pixel = shot
    left, top, w, h = picture_rect(width, height)
    samples = {}
    for y in range(SCREEN_HEIGHT):
        for x in range(SCREEN_WIDTH):
            samples[x, y] = pixel(left + (2 * x + 1) * w // (2 * SCREEN_WIDTH),
                                  top + (2 * y + 1) * h // (2 * SCREEN_HEIGHT))
    # Without a vsync lock a screenshot may catch the window between two frames.
    best = None
    for number in sorted(frames)[:-1]:
        pair = (frames[number], frames[number + 1])
        crawl_misses = other_misses = 0
        for (x, y), seen in samples.items():
            offset = y * SCREEN_WIDTH + x
            if not any(close(seen, colours[frame[offset]]) for frame in pair):
                if y in CRAWL_ROWS:
                    crawl_misses += 1
                else:
                    other_misses += 1
        if best is None or crawl_misses + other_misses < sum(best[1:]):
            best = (number, crawl_misses, other_misses)
    number, crawl_misses, other_misses = best
    crawl_samples = SCREEN_WIDTH * len(CRAWL_ROWS)
    other_samples = SCREEN_WIDTH * SCREEN_HEIGHT - crawl_samples
    print(f"{width} x {height}: frames {number}, {number + 1} of {min(frames)}..{max(frames)}, "
          f"misses {crawl_misses}/{crawl_samples} in the crawl, "
          f"{other_misses}/{other_samples} elsewhere")
    if crawl_misses > crawl_samples // 50 or other_misses > other_samples // 200:
        raise Failure("the window does not show the program's picture")
    bars = [(x, y) for y in range(0, height, 7) for x in range(0, width, 7)
            if not (left <= x < left + w and top <= y < top + h)]
    if any(pixel(x, y) != (0, 0, 0) for x, y in bars):
        raise Failure("the bars around the picture are not black")


def check_shows_the_crawl(run, helper, workdir):
    run.wait_for_frames(150)
    before = run.frames_shown()
    shot = run.screenshot()
    after = run.frames_shown()
    # Log line n is the picture of crawl frame n - 2; a late frame is shown twice.
    frames, colours = headless_frames(helper, max(0, before - 12), after, workdir)
    check_picture(shot, frames, colours)
    return shot


def case_picture(run, helper, workdir):
    width, height, _ = check_shows_the_crawl(run, helper, workdir)
    if (width, height) != (1280, 960):
        raise Failure(f"default window size {width} x {height}")
    run.xdotool("windowsize", "--sync", run.window, "1200", "480")
    run.wait_for_frames(run.frames_shown() + 10)
    width, height, _ = check_shows_the_crawl(run, helper, workdir)
    if (width, height) != (1200, 480):
        raise Failure(f"resized window is {width} x {height}")
    run.xdotool("windowsize", "--sync", run.window, "640", "900")
    run.wait_for_frames(run.frames_shown() + 10)
    check_shows_the_crawl(run, helper, workdir)
    press_key(run)


def press_key(run):
    run.xdotool("windowfocus", "--sync", run.window)
    run.xdotool("key", "a")
    print(f"ended {run.expect_exit(0):.3f} s after the key press")


def case_key(run, helper, workdir):
    run.wait_for_frames(20)
    press_key(run)


def case_close(run, helper, workdir):
    run.wait_for_frames(20)
    send_delete_window(run.env["DISPLAY"], int(run.window))
    print(f"ended {run.expect_exit(0):.3f} s after the close request")


def case_sigterm(run, helper, workdir):
    run.wait_for_frames(20)
    run.process.send_signal(signal.SIGTERM)
    print(f"ended {run.expect_exit(0):.3f} s after SIGTERM")


def case_sigint(run, helper, workdir):
    run.wait_for_frames(20)
    run.process.send_signal(signal.SIGINT)
    print(f"ended {run.expect_exit(0):.3f} s after SIGINT")


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(display_name, window):
    """What a window manager sends when the user closes a window."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise Failure("cannot open the test display")
    event = XEvent()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def case_no_display(adcrawl):
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["SDL_VIDEODRIVER"] = "x11"
    result = subprocess.run([adcrawl, "a", "b"], env=env, capture_output=True,
                            timeout=STARTUP_TIMEOUT)
    lines = result.stderr.decode().splitlines()
    print(f"status {result.returncode}, stderr: {lines}")
    if result.returncode != 1 or result.stdout or len(lines) != 1:
        raise Failure("a missing display is not one line on stderr and status 1")
    if "display" not in lines[0]:
        raise Failure("the line does not say that no display could be opened")


CASES = {"picture": case_picture, "key": case_key, "close": case_close,
         "sigterm": case_sigterm, "sigint": case_sigint}


def main(case, adcrawl, helper):
    if case == "no_display":
        case_no_display(adcrawl)
        return
    with tempfile.TemporaryDirectory() as workdir, xvfb() as display:
        run = Run(adcrawl, display, workdir)
        try:
            CASES[case](run, helper, workdir)
        finally:
            run.stop()


if __name__ == "__main__":
    try:
        main(*sys.argv[1:])
    except Failure as failure:
        print(f"FAILED: {failure}")
        sys.exit(1)
