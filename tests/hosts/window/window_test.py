#!/usr/bin/env python3
"""Runs the real `adcrawl` window on a private Xvfb server and checks what it
shows and how it ends, in an environment as a user's shell has it: no
SDL_VIDEODRIVER, no XDG_RUNTIME_DIR, no Wayland.
Usage: window_test.py --list | CASE ADCRAWL CAPTURE ICON_PIXELS."""

import concurrent.futures
import contextlib
import dataclasses
import os
import random
import resource
import signal
import stat
import struct
import subprocess
import tempfile
import time
import types
import typing

from window_harness.cases import STARTUP_TIMEOUT, Failure, run_cases, skip, wait_for
from window_harness.pictures import check_picture, recent_frames, xwd
from window_harness.processes import (CANNOT_OPEN, LOST, FrameLog, check_running, ended,
                                      expect_exit, finished, frozen, user_environment,
                                      wait_for_frames)
from window_harness.servers import SCREEN_24, unused_display, xvfb
from window_harness.xlib import KEYCODE_A, X11

# The program's, which it ignores: plain words, and dash-words after "--".
IGNORED_ARGUMENTS = ["x", "7", "-", "foo", "--", "-x", "--fullscreen"]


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
        self.log = FrameLog(os.path.join(workdir, "frames.log"))
        self.env = user_environment(DISPLAY=server.display, ADCRAWL_FRAME_LOG=self.log.path)
        self.process = subprocess.Popen([adcrawl, *arguments], env=self.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        preexec_fn=lambda: starting(closed, ignored))
        self.window = self.find_window() if find else None

    def xdotool(self, *args):
        return xdotool(self.env, *args)

    def find_window(self):
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                _, err = finished(self.process)
                raise Failure(f"adcrawl ended early: {self.process.returncode}, "
                              f"stderr: {err.decode(errors='replace')}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^adcrawl$"],
                                   env=self.env, capture_output=True, text=True)
            if found.stdout.split():
                return found.stdout.split()[0]
            time.sleep(0.1)
        raise Failure(f"no window appeared after {STARTUP_TIMEOUT} s")

    def frames_shown(self):
        return self.log.shown()

    def wait_for_frames(self, count):
        wait_for_frames(self.process, self.log, count)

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
        with frozen(self.process.pid):
            return xwd(self.env, self.window)

    def expect_exit(self, status, line):
        expect_exit(self.process, status, line)

    def stop(self):
        ended(self.process)


def starting(closed, ignored):
    """In the child before adcrawl starts: its closed descriptors and ignored signals."""
    for fd in closed:
        os.close(fd)
    for number in ignored:
        signal.signal(number, signal.SIG_IGN)



def check_shows_the_crawl(run, tools, workdir, exact=False):
    run.wait_for_frames(150)
    shot = run.screenshot()
    # A picture shown late is logged at two retraces, and a display may lag, so
    # every crawl frame so far is a candidate.
    frames = recent_frames(tools.capture, run.log, workdir, run.message)
    check_picture(shot, frames, exact)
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


def check_icon(run, tools, workdir):
    """The window's icon is the icon library's, pixel for pixel."""
    items = with_x11(run, lambda x11: x11.cardinals(int(run.window), "_NET_WM_ICON"))
    if len(items) < 2:
        raise Failure("the window has no icon")
    width, height = items[0], items[1]
    path = os.path.join(workdir, "icon")
    subprocess.run([tools.icon_pixels, str(width), path], check=True, timeout=STARTUP_TIMEOUT)
    with open(path, "rb") as dump:
        rgba = dump.read()
    expected = [a << 24 | r << 16 | g << 8 | b
                for r, g, b, a in struct.iter_unpack("4B", rgba)]
    print(f"icon {width} x {height}")
    shown = [item & 0xFFFFFFFF for item in items[2:2 + width * height]]  # longs, sign-extended
    if width != height or shown != expected:
        raise Failure("the window's icon is not the crawl icon")


# What a case does once the window shows the crawl, and how adcrawl then ends.

def shows_picture(run, tools, workdir):
    check_shows_the_crawl(run, tools, workdir)
    press_key(run)


def shows_picture_at_any_size(run, tools, workdir):
    width, height, *_ = check_shows_the_crawl(run, tools, workdir)
    if (width, height) != (1280, 960):
        raise Failure(f"default window size {width} x {height}")
    check_icon(run, tools, workdir)
    for size in ((1200, 480), (640, 900)):
        run.xdotool("windowsize", "--sync", run.window, *map(str, size))
        run.wait_for_frames(run.frames_shown() + 10)
        width, height, *_ = check_shows_the_crawl(run, tools, workdir)
        if (width, height) != size:
            raise Failure(f"resized window is {width} x {height}")
    press_key(run)


def shows_own_message(run, tools, workdir):
    """The own message, which the built-in one's frames do not match."""
    shot = check_shows_the_crawl(run, tools, workdir)
    frames = recent_frames(tools.capture, run.log, workdir)
    try:
        check_picture(shot, frames)
    except Failure:
        press_key(run)
        return
    raise Failure("the window shows the built-in message")


def exact_below_twice(run, tools, workdir):
    """Sizes from 1x to 2x, where every pixel would be a blend without care."""
    for size in ((638, 479), (400, 300), (533, 400), (320, 240), (321, 241)):
        run.xdotool("windowsize", "--sync", run.window, *map(str, size))
        run.wait_for_frames(run.frames_shown() + 10)
        width, height, *_ = check_shows_the_crawl(run, tools, workdir, exact=True)
        if (width, height) != size:
            raise Failure(f"resized window is {width} x {height}")
    press_key(run)


RESIZES = 1000
RESIZE_PAUSE = 0.05  # seconds, at most, between two resizes
SMALLEST, LARGEST = (320, 240), (1280, 960)
LARGE = (640, 480)  # from here up a new surface takes long enough to be resized again meanwhile


def resized_often(run, tools, workdir):
    """Resized a thousand times at random moments, the window goes on showing
    the crawl, exact at its last size."""
    x11 = X11(run.server.display)
    try:
        for _ in range(RESIZES):
            check_running(run.process, run.log)
            size = [random.randint(low, high) for low, high in zip(LARGE, LARGEST)]
            x11.resize(int(run.window), *size)
            time.sleep(random.uniform(0, RESIZE_PAUSE))
    finally:
        x11.close()
    run.wait_for_frames(run.frames_shown() + 10)
    width, height, *_ = check_shows_the_crawl(run, tools, workdir, exact=True)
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
    def action(run, tools, workdir):
        before = settled_placement(run)
        print(f"fullscreen: {before}")
        double_click(run)
        after = settled_placement(run)
        print(f"left: {after}")
        if (after["WIDTH"], after["HEIGHT"]) != windowed or not on_screen(after, screen):
            raise Failure(f"the window is not {windowed[0]} x {windowed[1]} on the screen")
        press_key(run)
    return action


def returns_from_fullscreen(run, tools, workdir):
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


def toggles_alone(run, tools, workdir):
    """With no window manager a double-click covers the screen as --fullscreen
    does, the picture laid out for it, and a second one gives the window back."""
    before = settled_placement(run)
    double_click(run)
    during = settled_placement(run)
    print(f"before {before}, after a double-click {during}")
    if (during["X"], during["Y"], during["WIDTH"], during["HEIGHT"]) != (0, 0, 1280, 1024):
        raise Failure("the double-click did not cover the screen")
    check_shows_the_crawl(run, tools, workdir, exact=True)
    time.sleep(1)  # two double-clicks, not one quadruple click
    double_click(run)
    after = settled_placement(run)
    if after != before:
        raise Failure(f"the window did not come back: {after}")
    check_shows_the_crawl(run, tools, workdir, exact=True)
    press_key(run)


def covers_the_screen(run, tools, workdir):
    run.wait_for_frames(20)
    if run.geometry() != (1280, 1024):
        raise Failure(f"fullscreen window is {run.geometry()}")
    shows_picture(run, tools, workdir)


def key(name):
    def action(run, tools, workdir):
        run.wait_for_frames(20)
        press_key(run, name)
    return action


def send_signal(number):
    def action(run, tools, workdir):
        run.wait_for_frames(20)
        run.process.send_signal(number)
    return action


FLOOD_SECONDS = 2.0


def signal_after_resizes(number):
    """A signal right after a flood of resizes with no pause between them: the
    host is busy taking in the window's events, not stuck on the display, so
    the crawl ends as the signal asks."""
    def action(run, tools, workdir):
        run.wait_for_frames(20)
        x11 = X11(run.server.display)
        resizes = 0
        try:
            end = time.monotonic() + FLOOD_SECONDS
            while time.monotonic() < end:
                size = [random.randint(low, high) for low, high in zip(LARGE, LARGEST)]
                x11.resize(int(run.window), *size)
                resizes += 1
        finally:
            x11.close()
        run.process.send_signal(number)
        print(f"{resizes} resizes, then the signal")
    return action


def ignored_signal(number):
    """A signal ignored when adcrawl started: the crawl goes on, and a key ends it."""
    def action(run, tools, workdir):
        run.wait_for_frames(20)
        run.process.send_signal(number)
        run.wait_for_frames(run.frames_shown() + 20)
        press_key(run)
    return action


def close_request(run, tools, workdir):
    run.wait_for_frames(20)
    with_x11(run, lambda x11: x11.send_delete_window(int(run.window)))


def window_destroyed(run, tools, workdir):
    run.wait_for_frames(20)
    run.xdotool("windowclose", run.window)


def window_destroyed_unread(run, tools, workdir):
    """The lost-display line goes to a pipe whose reader is gone."""
    run.wait_for_frames(20)
    run.process.stderr.close()
    run.xdotool("windowclose", run.window)


def fits_the_screen(size):
    def action(run, tools, workdir):
        run.wait_for_frames(20)
        values = run.placement()
        print(f"window {values['WIDTH']} x {values['HEIGHT']} at {values['X']}, {values['Y']}")
        if (values["WIDTH"], values["HEIGHT"]) != size or values["X"] < 0 or values["Y"] < 0:
            raise Failure(f"the window is not {size[0]} x {size[1]} on the screen")
        press_key(run)
    return action


def server_stopped(number):
    """The server stops answering (SIGSTOP), then the signal comes."""
    def action(run, tools, workdir):
        run.wait_for_frames(20)
        run.server.process.send_signal(signal.SIGSTOP)
        time.sleep(0.5)  # adcrawl now waits on the server
        run.process.send_signal(number)
    return action


def server_killed(run, tools, workdir):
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

    def __call__(self, tools, workdir):
        with xvfb(self.screen) as server, window_manager(server, self.window_manager):
            arguments, message = with_message_file(self.arguments, self.message, workdir)
            run = Run(tools.adcrawl, server, arguments, workdir, self.closed, message,
                      ignored=self.ignored)
            try:
                self.action(run, tools, workdir)
                run.expect_exit(self.status, self.line)
            finally:
                run.stop()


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
    "sigterm_resized": WindowCase(signal_after_resizes(signal.SIGTERM)),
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

    def __call__(self, tools, workdir):
        if self.display in PLAIN_DISPLAYS:
            run_plain(tools.adcrawl, self, PLAIN_DISPLAYS[self.display](), workdir)
            return
        with xvfb(self.display) as server:
            run_plain(tools.adcrawl, self, server.display, workdir)


PLAIN_DISPLAYS = {"none": lambda: None, "empty": lambda: "", "unused": unused_display}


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


def run_plain(adcrawl, case, display, workdir):
    env = user_environment() if display is None else user_environment(DISPLAY=display)
    arguments, message = with_message_file(case.arguments, case.message, workdir)
    line = case.line.replace(MESSAGE, message) if message else case.line
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with standard_output(case) as stdout:
        closed = (lambda: os.close(1)) if case.stdout == "closed" else None
        process = subprocess.Popen([adcrawl, *arguments], env=env, stdout=stdout,
                                   stderr=subprocess.PIPE, preexec_fn=closed)
    try:
        expect_exit(process, case.status, line, case.output, timeout=STARTUP_TIMEOUT)
    finally:
        ended(process)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        print(f"{after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime:.3f} s CPU")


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
                out, err = finished(process, STARTUP_TIMEOUT)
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
                print(f"{number.name}:")
                expect_exit(process, 1, CANNOT_OPEN)
            finally:
                ended(process)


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


def named_screen(tools, workdir):
    """DISPLAY=:n.1: the window opens on the server's second screen, sized for it."""
    with xvfb(f"{SCREEN_24} 1024x768x24") as server:
        run = Run(tools.adcrawl, types.SimpleNamespace(display=server.display + ".1"), [], workdir)
        try:
            values = run.placement()
            print(f"on {run.env['DISPLAY']}: {values}")
            if values["SCREEN"] != 1 or (values["WIDTH"], values["HEIGHT"]) != (960, 720):
                raise Failure("the window is not 960 x 720 on screen 1")
            check_shows_the_crawl(run, tools, workdir)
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


def signal_reading_message(adcrawl):
    """A stop signal while --message - waits on a pipe ends adcrawl with 0 and no window."""
    for number in STOP_SIGNALS:
        with xvfb(SCREEN_24) as server:
            process = subprocess.Popen([adcrawl, "--message", "-"],
                                       env=user_environment(DISPLAY=server.display),
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
            try:
                wait_for(lambda: waits_in_read(process.pid, 0), "wait on the message", pause=0.001)
                process.send_signal(number)
                print(f"{number.name} while reading the message:")
                expect_exit(process, 0, None)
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
                    out, err = finished(process)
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
                    wait_for(lambda: x11.managed(int(run.window)), "window taken by openbox")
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


def framed_unshown(adcrawl):
    """A window manager that had not yet named itself when adcrawl started
    maps its window in a frame it shows later: SDL's focus request for a window
    it takes as unmanaged fails meanwhile, and the crawl goes on."""
    with tempfile.TemporaryDirectory() as workdir, xvfb(SCREEN_24) as server:
        x11 = X11(server.display)
        try:
            x11.redirect_maps()
            run = Run(adcrawl, server, [], workdir, find=False)
            try:
                window = x11.map_request(STARTUP_TIMEOUT)
                if window is None:
                    raise Failure(f"no window asked to be mapped after {STARTUP_TIMEOUT} s")
                frame = x11.frame_unshown(window)
                run.wait_for_frames(5)
                x11.show(frame)
                run.window = str(window)
                run.wait_for_frames(run.frames_shown() + 5)
                press_key(run)
                run.expect_exit(0, None)
            finally:
                run.stop()
        finally:
            x11.close()


def given_adcrawl(case):
    """A case of the program alone, as the case table takes it."""
    return lambda tools, workdir: case(tools.adcrawl)


CASES = {
    **WINDOW_CASES,
    **PLAIN_CASES,
    "server_killed_starting": given_adcrawl(server_killed_starting),
    "stopped_server_starting": given_adcrawl(stopped_server_starting),
    "named_screen": named_screen,
    "signal_reading_message": given_adcrawl(signal_reading_message),
    "signal_starting": given_adcrawl(signal_starting),
    "window_manager_starting": given_adcrawl(started_with_window_manager),
    "framed_unshown": given_adcrawl(framed_unshown),
    "resized_starting": given_adcrawl(resized_starting),
    "keycodes": given_adcrawl(keycode_sweep),
}
# 248 windows, four at a time.
LONG_CASES = {"keycodes": 900}

if __name__ == "__main__":
    run_cases(CASES, LONG_CASES)
