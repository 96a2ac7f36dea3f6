#!/usr/bin/env python3
"""Runs the real `adcrawl` where unattended screens run it: on Wayland compositors
(weston, headless and seatless or on its X11 backend), in the kiosk compositor
cage as an unprivileged user, and as a screensaver in a window it is handed,
by a test or by xscreensaver itself. Compares what the screen shows with the
capture tool's frames.
Usage: unattended_test.py --list | CASE ADCRAWL CAPTURE ICON_PIXELS."""

import contextlib
import glob
import itertools
import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
import time
import typing

from window_harness.cases import EXIT_TIMEOUT, STARTUP_TIMEOUT, Failure, run_cases, skip, wait_for
from window_harness.pictures import (Screenshot, check_picture, parse_ppm, picture_rect,
                                     recent_frames, xwd)
from window_harness.processes import (CANNOT_OPEN, LOST, FrameLog, child_named, ended,
                                      expect_exit, frozen, need, process_state, user_environment,
                                      wait_for_frames)
from window_harness.servers import SCREEN_24, listening, xvfb
from window_harness.xlib import X11

UNPRIVILEGED = "nobody"  # cage and xscreensaver refuse root
KIOSK_OUTPUT = (1280, 720)  # the headless backend's output
WESTON_OUTPUT = (1280, 1000)  # within the X screen it is a window on


# --- Wayland: weston -------------------------------------------------------

@contextlib.contextmanager
def private_runtime_dir(owner=None):
    """An XDG_RUNTIME_DIR of mode 0700, as a login session has one."""
    with tempfile.TemporaryDirectory() as path:
        os.chmod(path, 0o700)
        if owner is not None:
            os.chown(path, owner.pw_uid, owner.pw_gid)
        yield path


@contextlib.contextmanager
def weston(runtime, backend, display=None, shell="desktop", settings=None, size=WESTON_OUTPUT,
           xwayland=False):
    """weston on the backend, its output `size` or as the weston.ini `settings`
    has it, with the shell, and Xwayland if asked (xwayland_display() names
    it); yields it and its socket's name."""
    need("weston")
    socket = "adcrawl-test"
    env = user_environment(XDG_RUNTIME_DIR=runtime)
    if display is not None:
        env["DISPLAY"] = display
    width, height = size
    output = ([f"--config={settings}"] if settings else
              [f"--width={width}", f"--height={height}", "--idle-time=0"])
    if xwayland:
        need("Xwayland")
        output += ["--xwayland", f"--log={os.path.join(runtime, WESTON_LOG)}"]
    process = subprocess.Popen(
        ["weston", f"--backend={backend}-backend.so", f"--shell={shell}-shell.so", *output,
         f"--socket={socket}"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: listening(os.path.join(runtime, socket)) or
                 process.poll() is not None, "weston socket")
        if process.poll() is not None:
            skip(f"weston's {backend} backend did not start here")
        yield process, socket
    finally:
        ended(process)


def run_on_weston(adcrawl, runtime, socket, log, arguments=(), **variables):
    # As from a terminal on a Wayland desktop: no DISPLAY.
    env = user_environment(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket,
                           ADCRAWL_FRAME_LOG=log.path, **variables)
    if "LSAN_OPTIONS" in env:
        # Mesa's EGL, which SDL loads for every Wayland window and unloads at
        # exit, leaves a block whose stack then names no module, which no
        # suppression can match; the X11 cases check the leaks of the rest.
        env["LSAN_OPTIONS"] += ":detect_leaks=0"
    return subprocess.Popen([adcrawl, *arguments], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def seatless(drivers=None):
    """Headless weston offers no seat (no keyboard, no pointer), on which SDL 2.26
    dies by SIGSEGV: the crawl runs, and a signal ends it well. With drivers, a
    list with an empty entry, as a slip of the hand writes one: the entry names
    none, and the crawl runs on the next."""
    def case(tools, workdir):
        log = FrameLog(os.path.join(workdir, "frames.log"))
        with private_runtime_dir() as runtime, weston(runtime, "headless") as (_, socket):
            driver = {} if drivers is None else {"SDL_VIDEODRIVER": drivers}
            process = run_on_weston(tools.adcrawl, runtime, socket, log, **driver)
            try:
                wait_for_frames(process, log, 20, " on seatless weston")
                process.send_signal(signal.SIGTERM)
                expect_exit(process, 0, None)
            finally:
                ended(process)
    return case


def on_weston_with_seat(action, shell="desktop"):
    """weston on its X11 backend, which has the X server's keyboard and pointer."""
    def case(tools, workdir):
        log = FrameLog(os.path.join(workdir, "frames.log"))
        with xvfb(SCREEN_24) as server, private_runtime_dir() as runtime, \
                weston(runtime, "x11", server.display, shell) as (compositor, socket):
            process = run_on_weston(tools.adcrawl, runtime, socket, log)
            try:
                wait_for_frames(process, log, 70, " on weston")
                action(process, compositor, server, tools, log, workdir)
            finally:
                ended(process)
    return case


def terminated(process, compositor, server, *_):
    process.send_signal(signal.SIGTERM)
    expect_exit(process, 0, None)


def key_pressed(process, compositor, server, *_, key="a"):
    """A key on the X server weston runs on reaches the focused Wayland window."""
    env = user_environment(DISPLAY=server.display)
    # weston's output window lies at the X screen's top left, and with no window
    # manager the keyboard follows the pointer. weston's desktop shell gives the
    # keyboard to the window clicked. The X pointer starts inside weston's window,
    # and weston, not told where it is, may put the click at its top left, on the
    # panel's terminal launcher (a terminal then takes the key). Entering the
    # window from below tells weston where the pointer is.
    width, height = WESTON_OUTPUT
    subprocess.run(["xdotool", "mousemove", str(width // 2), str(height + 12), "sleep", "0.1",
                    "mousemove", str(width // 2), str(height // 2), "click", "1"],
                   env=env, check=True, timeout=STARTUP_TIMEOUT)
    time.sleep(0.5)  # a double-click would toggle fullscreen
    subprocess.run(["xdotool", "key", key], env=env, check=True, timeout=STARTUP_TIMEOUT)
    expect_exit(process, 0, None)


def untranslated_key_pressed(key):
    """A key SDL has no scan code for, as a keymap's own or on a spare keycode."""
    return lambda *arguments: key_pressed(*arguments, key=key)


def compositor_killed(process, compositor, server, *_):
    compositor.kill()
    compositor.wait()
    expect_exit(process, 1, LOST)


def compositor_stopped(number):
    """weston stops answering (SIGSTOP), then the signal comes: as with a stopped
    X server, adcrawl ends with one line and 1."""
    def action(process, compositor, server, *_):
        compositor.send_signal(signal.SIGSTOP)
        try:
            wait_for(lambda: process_state(compositor.pid) == "T", "stopped compositor")
            signalled = time.monotonic()
            process.send_signal(number)
            expect_exit(process, 1, LOST + "it does not answer; ended by " +
                        signal.Signals(number).name)
            print(f"ended {time.monotonic() - signalled:.2f} s after the signal")
        finally:
            compositor.send_signal(signal.SIGCONT)
    return action


def weston_output(server, pid):
    """A screenshot of weston's output, a window on the X server, while the
    program `pid` holds still."""
    env = user_environment(DISPLAY=server.display)
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True,
                          text=True, check=True, timeout=STARTUP_TIMEOUT).stdout
    outputs = [line.split()[0] for line in tree.splitlines() if "Weston Compositor" in line]
    if not outputs:
        raise Failure("no weston output window on the X server")
    with frozen(pid):
        return xwd(env, int(outputs[0], 16))


def fills_the_kiosk(process, compositor, server, tools, log, workdir):
    """weston's kiosk shell makes the window cover its output: the picture fills
    it at 4:3 between black bars."""
    shot = weston_output(server, process.pid)
    if shot[:2] != WESTON_OUTPUT:
        raise Failure(f"weston's output is {shot[0]} x {shot[1]}")
    check_picture(shot, recent_frames(tools.capture, log, workdir))
    process.send_signal(signal.SIGTERM)
    expect_exit(process, 0, None)


TURNED_MODE = (1400, 1080)  # a monitor of 1080 x 1400 stood on its side
TURNED_SETTINGS = """\
[core]
idle-time=0
[output]
name=X1
mode={width}x{height}
transform=rotate-90
"""
PANEL_ROOM = 40  # weston's panel, along the top of the turned output


def turned_output(tools, workdir):
    """On an output turned a quarter, the first window fits the output as it
    stands, not the monitor's mode: the whole picture shows."""
    log = FrameLog(os.path.join(workdir, "frames.log"))
    settings_path = os.path.join(workdir, "weston.ini")
    width, height = TURNED_MODE
    with open(settings_path, "w") as settings:
        settings.write(TURNED_SETTINGS.format(width=width, height=height))
    with xvfb("1600x1200x24") as server, private_runtime_dir() as runtime, \
            weston(runtime, "x11", server.display, settings=settings_path) as (_, socket):
        process = run_on_weston(tools.adcrawl, runtime, socket, log)
        try:
            wait_for_frames(process, log, 70, " on weston")
            shot = weston_output(server, process.pid)

            # As the output stands: its top is the X window's left edge.
            def stood(x, y):
                return shot.pixel(y, shot.height - 1 - x)
            black = [(x, y) for y in range(PANEL_ROOM, shot.width)
                     for x in range(shot.height) if stood(x, y) == (0, 0, 0)]
            left = min(x for x, _ in black)
            top = min(y for _, y in black)
            window = Screenshot(max(x for x, _ in black) + 1 - left,
                                max(y for _, y in black) + 1 - top,
                                lambda x, y: stood(left + x, top + y), shot.visual_class)
            print(f"the window's picture: {window.width} x {window.height} at {left}, {top} "
                  f"on {shot.height} x {shot.width}")
            check_picture(window, recent_frames(tools.capture, log, workdir))
            process.send_signal(signal.SIGTERM)
            expect_exit(process, 0, None)
        finally:
            ended(process)


# --- X11 through weston's Xwayland ------------------------------------------

WESTON_LOG = "weston.log"
XWAYLAND_SCREEN = "1920x1920x24"  # holds each output, lying or standing
BESIDE_THE_OUTPUT = (1919, 1919)  # on that X screen, beside each output
# weston's panel along the top, and the title bar it draws on an X window.
WESTON_TOP_ROOM = 32 + 27
POINTER_ROOM = 24  # the output's bottom right corner, where the pointer rests
SETTLED_PICTURES = 20  # shown at the window's last size before a screenshot


def xwayland_display(runtime, compositor):
    """The display of weston's Xwayland, once weston's log names it."""
    path = os.path.join(runtime, WESTON_LOG)

    def named():
        try:
            with open(path, errors="replace") as log:
                found = re.search(r"xserver listening on display (:\d+)", log.read())
        except FileNotFoundError:
            return None
        return found and found.group(1)
    wait_for(lambda: named() or compositor.poll() is not None, "Xwayland display in weston's log")
    if compositor.poll() is not None:
        skip("weston did not start with Xwayland here")
    return named()


class XWindow(typing.NamedTuple):
    width: int
    height: int
    x: int  # on the screen
    y: int
    fullscreen: bool


def crawl_window(env):
    """The crawl's window on the X server, or None before it has one."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True,
                          text=True, check=True, timeout=STARTUP_TIMEOUT).stdout
    # 0x600006 "adcrawl": ("adcrawl" "adcrawl")  1268x687+38+59  +134+-5
    found = re.search(r'^\s*(0x[0-9a-f]+) "adcrawl": .* (\d+)x(\d+)\+-?\d+\+-?\d+ +'
                      r'\+(-?\d+)\+(-?\d+)$', tree, re.MULTILINE)
    if not found:
        return None
    state = subprocess.run(["xprop", "-id", found.group(1), "_NET_WM_STATE"], env=env,
                           capture_output=True, text=True, timeout=STARTUP_TIMEOUT).stdout
    return XWindow(*map(int, found.groups()[1:]), "_NET_WM_STATE_FULLSCREEN" in state)


def without_pointer(shot):
    """The screenshot with the corner the pointer rests in taken as black."""
    def pixel(x, y):
        if x >= shot.width - POINTER_ROOM and y >= shot.height - POINTER_ROOM:
            return (0, 0, 0)
        return shot.pixel(x, y)
    return shot._replace(pixel=pixel)


def through_xwayland(shell, size, arguments=(), double_click=False, window=None,
                     known_fault=None):
    """The X11 window through weston's Xwayland, with DISPLAY set as weston sets
    it for its clients, on weston's X11 backend at `size`, after a
    double-click in the output's middle if asked. In the kiosk shell the
    window is fullscreen: the picture fills the output at 4:3 between black
    bars. In the desktop shell, which tells X clients no work area, the window
    is `window` in size, as the Wayland window's first size, wholly on the
    output below the panel with its title bar. Exact at the pixels' centres.
    A case for a `known_fault` not yet mended runs only with
    ADCRAWL_RUN_KNOWN_FAULTS=1, so that it fails no run by chance meanwhile."""
    def case(tools, workdir):
        if known_fault and os.environ.get("ADCRAWL_RUN_KNOWN_FAULTS") != "1":
            skip(f"known fault, run with ADCRAWL_RUN_KNOWN_FAULTS=1: {known_fault}")
        need("xdotool", "xwininfo", "xprop")
        log = FrameLog(os.path.join(workdir, "frames.log"))
        with xvfb(XWAYLAND_SCREEN) as server, private_runtime_dir() as runtime, \
                weston(runtime, "x11", server.display, shell, size=size, xwayland=True) as \
                (compositor, socket):
            x_env = user_environment(DISPLAY=xwayland_display(runtime, compositor))
            process = subprocess.Popen(
                [tools.adcrawl, *arguments],
                env={**x_env, "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": socket,
                     "ADCRAWL_FRAME_LOG": log.path},
                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                wait_for_frames(process, log, 70, " through Xwayland")
                width, height = size
                if double_click:
                    pointer_into_output(server, width // 2, height // 2, "click", "--repeat",
                                        "2", "--delay", "80", "1")
                    # A second of pictures for the window to take what the clicks ask.
                    wait_for_frames(process, log, log.shown() + 70, " after the double-click")
                pointer_into_output(server, width - 1, height - 1)
                shown = settled_window(x_env, size, window)
                wait_for_frames(process, log, log.shown() + SETTLED_PICTURES, " settled")
                if window is not None and not (
                        shown.x >= 0 and shown.y >= WESTON_TOP_ROOM and
                        shown.x + shown.width <= width and shown.y + shown.height <= height):
                    raise Failure("the window and its title bar are not wholly on the output "
                                  "below the panel")
                shows_exactly(process, log, server, tools, workdir, size,
                              shown if window is not None else None)
                terminated(process, compositor, server)
            finally:
                ended(process)
    return case


def pointer_into_output(server, x, y, *then):
    """The pointer into weston's output, to x, y on it, and then the xdotool
    command words `then`. Entering the output's window from beside it tells
    weston where the pointer is (see key_pressed)."""
    subprocess.run(["xdotool", "mousemove", *map(str, BESIDE_THE_OUTPUT), "sleep", "0.1",
                    "mousemove", str(x), str(y), *then],
                   env=user_environment(DISPLAY=server.display), check=True,
                   timeout=STARTUP_TIMEOUT)


def shows_exactly(process, log, server, tools, workdir, output, window=None):
    """weston's output shows the crawl exactly at the pixels' centres, all over
    it, or in the window (an XWindow) where one is given. weston may show the
    window's last change a moment after the X server has it, later on a
    loaded machine: a screenshot is taken again after each frame shown, until
    one is exact."""
    deadline = time.monotonic() + STARTUP_TIMEOUT
    for attempt in itertools.count(1):
        shot = without_pointer(weston_output(server, process.pid))
        if shot[:2] != output:
            raise Failure(f"weston's output is {shot[0]} x {shot[1]}")
        if window is not None:
            whole = shot
            shot = whole._replace(width=window.width, height=window.height,
                                  pixel=lambda x, y: whole.pixel(window.x + x, window.y + y))
        try:
            check_picture(shot, recent_frames(tools.capture, log, workdir), exact=True)
            print(f"exact in screenshot {attempt}")
            return
        except Failure as failure:
            if time.monotonic() > deadline:
                raise Failure(f"no exact screenshot in {attempt} over {STARTUP_TIMEOUT} s: "
                              f"{failure}") from None
        wait_for_frames(process, log, log.shown() + 1, " between screenshots")


def settled_window(env, output, window):
    """The crawl's window once it is as wanted: `window` in size and not
    fullscreen, or with None, fullscreen over the whole output."""
    if window is None:
        wanted = XWindow(*output, 0, 0, True)
        what = f"{wanted}"
    else:
        what = f"{window[0]} x {window[1]}, not fullscreen"

    def settled():
        shown = crawl_window(env)
        return shown == wanted if window is None else (
            shown is not None and shown[:2] == window and not shown.fullscreen)
    try:
        wait_for(settled, f"window {what}")
    except Failure:
        raise Failure(f"the window is {crawl_window(env)}, not {what}") from None
    shown = crawl_window(env)
    print(f"the crawl's window: {shown}")
    return shown


XWAYLAND_OUTPUTS = [(1280, 720), (1920, 1080), (1080, 1920)]
DESKTOP_WINDOWS = {(1280, 720): (640, 480), (1920, 1080): (1280, 960), (1080, 1920): (960, 720)}
XWAYLAND_CASES = {
    **{f"xwayland_kiosk_{width}x{height}": through_xwayland("kiosk", (width, height))
       for width, height in XWAYLAND_OUTPUTS},
    **{f"xwayland_desktop_{width}x{height}": through_xwayland(
        "desktop", (width, height), window=DESKTOP_WINDOWS[width, height])
       for width, height in XWAYLAND_OUTPUTS},
    "xwayland_kiosk_double_click": through_xwayland("kiosk", (1280, 720), double_click=True),
    "xwayland_kiosk_fullscreen_double_click": through_xwayland(
        "kiosk", (1280, 720), ["--fullscreen"], double_click=True),
    "xwayland_desktop_fullscreen_double_click": through_xwayland(
        "desktop", (1280, 720), ["--fullscreen"], double_click=True, window=(640, 480),
        known_fault="about 1 in 10 under load, weston's window manager puts the window "
                    "mapped again after fullscreen at its old place, cut off by its frame"),
}


# --- Kiosk: cage as an unprivileged user ------------------------------------

class Unprivileged(typing.NamedTuple):
    user: typing.Optional[pwd.struct_passwd]  # None: ourselves
    command: list  # what runs a program as the user
    adcrawl: str  # the program, where the user reaches it
    sanitizer: dict  # the sanitizer build's settings, which the user can read


@contextlib.contextmanager
def unprivileged(adcrawl):
    """Who runs the compositor and the crawl: ourselves, or when we are root,
    nobody. A tree in a private home (/root) is out of nobody's reach: it
    runs a copy of the program, which needs no file of the tree, from a
    folder of the case's own."""
    if os.geteuid() != 0:
        yield Unprivileged(None, [], adcrawl, sanitizer_options())
        return
    try:
        user = pwd.getpwnam(UNPRIVILEGED)
    except KeyError:
        skip(f"there is no user {UNPRIVILEGED} to run the compositor as")
    command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups"]
    with tempfile.TemporaryDirectory(prefix="adcrawl-") as folder:
        os.chmod(folder, 0o755)
        copy = os.path.join(folder, "adcrawl")
        shutil.copyfile(adcrawl, copy)
        os.chmod(copy, 0o755)
        sanitizer = sanitizer_options(folder)
        tried = subprocess.run([*command, copy, "--version"], capture_output=True, text=True,
                               env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), **sanitizer},
                               timeout=STARTUP_TIMEOUT)
        if tried.returncode != 0:
            raise Failure(f"{UNPRIVILEGED} cannot run {copy}: {tried.stderr.strip()}")
        yield Unprivileged(user, command, copy, sanitizer)


def sanitizer_options(folder=None):
    """The sanitizer build's settings, for programs started with an environment
    of their own; with a folder, the suppression files they name are copies in it."""
    options = {}
    for key, value in os.environ.items():
        if key.startswith(("ASAN_", "LSAN_", "UBSAN_")):
            items = value.split(":")
            if folder is not None:
                items = [reachable_suppressions(key, item, folder) for item in items]
            options[key] = ":".join(items)
    return options


def reachable_suppressions(variable, item, folder):
    name, _, path = item.partition("=")
    if name != "suppressions":
        return item
    copy = os.path.join(folder, f"{variable.lower()}_suppressions.txt")
    shutil.copyfile(path, copy)
    os.chmod(copy, 0o644)
    return f"{name}={copy}"


def wlroots_environment(runtime, sanitizer):
    """For a wlroots compositor on a headless output, with no input devices and no GPU."""
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": runtime,
            "XDG_RUNTIME_DIR": runtime, "WLR_BACKENDS": "headless",
            "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman", **sanitizer}


def wayland_socket(runtime):
    """The name of the Wayland socket a compositor listens on in the runtime folder, or None."""
    sockets = [path for path in glob.glob(os.path.join(runtime, "wayland-*[0-9]"))
               if listening(path)]
    return os.path.basename(sockets[0]) if sockets else None


def grim(as_user, env, path):
    """A screenshot of the compositor's whole output by grim, run as the user."""
    subprocess.run([*as_user, "grim", "-t", "ppm", path], env=env, check=True,
                   timeout=STARTUP_TIMEOUT)
    with open(path, "rb") as shot:
        return parse_ppm(shot.read())


def cage(arguments, driver=None):
    """Without a driver named, the crawl runs in cage's Xwayland; with wayland
    named, as cage's own Wayland client."""
    def case(tools, workdir):
        need("cage", "grim", "Xwayland")
        with unprivileged(tools.adcrawl) as (user, as_user, program, sanitizer), \
                private_runtime_dir(user) as runtime:
            log = FrameLog(os.path.join(runtime, "frames.log"))
            status_path = os.path.join(runtime, "status")
            env = {**wlroots_environment(runtime, sanitizer), "ADCRAWL_FRAME_LOG": log.path}
            if driver is not None:
                env["SDL_VIDEODRIVER"] = driver
            # cage ends with 0 whatever its client did: a shell keeps the status.
            client = ["sh", "-c", '"$0" "$@"; echo $? >"$ADCRAWL_STATUS"', program, *arguments]
            env["ADCRAWL_STATUS"] = status_path
            # Into a file, since a pipe nobody reads till the end could fill and hold cage up.
            cage_log = os.path.join(runtime, "cage.log")
            with open(cage_log, "wb") as said_by_cage:
                compositor = subprocess.Popen([*as_user, "cage", "--", *client], env=env,
                                              stdout=subprocess.DEVNULL, stderr=said_by_cage)

            def ended_early():
                with open(cage_log, errors="replace") as said_by_cage:
                    said = said_by_cage.read()
                if "No display available" in said:
                    skip("cage's Xwayland found no free X display number: other X servers "
                         "here hold :0 to :32")
                return Failure("cage ended early: " + said)
            try:
                wait_for(lambda: log.shown() >= 150 or compositor.poll() is not None,
                         "150 frames shown in cage")
                if compositor.poll() is not None:
                    raise ended_early()
                shell = child_named(compositor.pid, "sh")
                crawl = shell and child_named(shell, "adcrawl")
                if crawl is None:
                    raise Failure("no adcrawl under cage")
                shot_path = os.path.join(runtime, "shot.ppm")
                grim_env = {**env, "WAYLAND_DISPLAY": wayland_socket(runtime)}
                # cage's headless output, drawn without a GPU, repaints only on
                # damage: a crawl held still for the screenshot would leave it
                # showing an old or a blank buffer, and its Wayland clients'
                # pictures come late, seconds late under load. So the crawl runs
                # on, and each screenshot is taken once it has shown a frame
                # since the last one, until one shows a picture of the crawl.
                deadline = time.monotonic() + STARTUP_TIMEOUT
                for attempt in itertools.count(1):
                    shown = log.shown()
                    shot = grim(as_user, grim_env, shot_path)
                    if shot[:2] != KIOSK_OUTPUT:
                        raise Failure(f"the output is {shot[0]} x {shot[1]}")
                    try:
                        check_picture(shot, recent_frames(tools.capture, log, workdir))
                        break
                    except Failure as failure:
                        if time.monotonic() > deadline:
                            raise Failure(f"cage's output showed no picture of the crawl in "
                                          f"{attempt} screenshots over {STARTUP_TIMEOUT} s: "
                                          f"{failure}")
                    wait_for(lambda: log.shown() > shown or compositor.poll() is not None,
                             "frame shown after a screenshot")
                    if compositor.poll() is not None:
                        raise ended_early()
                # No keyboard here: SIGTERM ends it, and cage with it.
                os.kill(crawl, signal.SIGTERM)
                try:
                    compositor.wait(EXIT_TIMEOUT)
                except subprocess.TimeoutExpired:
                    raise Failure(f"cage still running {EXIT_TIMEOUT} s after adcrawl's "
                                  "SIGTERM") from None
                with open(status_path) as status:
                    code = status.read().strip()
                print(f"adcrawl status {code}")
                if code != "0":
                    raise Failure(f"adcrawl ended with {code}, not 0")
            finally:
                ended(compositor)
    return case


# --- The picture rate: as many pictures as the output refreshes -------------

PROGRAM_RATE = 70.086
RATE_TOLERANCE = 0.10
RATE_SPAN = 70  # pictures the program makes in a second
SWAY_SETTINGS = ("output HEADLESS-1 mode --custom {width}x{height}@{hz}Hz scale {scale}\n"
                 "default_border none\n")


def shown_shares(log, start):
    """Of the pictures the program made after its `start`th, the share the
    compositor showed, in each whole second's worth of them so far: the
    program's own pace, whatever the machine's load, times a share gives the
    compositor's. A compositor that a loaded machine holds up takes fewer in
    some seconds; one that is handed every second picture takes half in all of
    them."""
    entries = log.entries()
    made = [entry[2] for entry in entries if entry[2] > start]
    last = entries[-1][2] if entries else start
    shares = []
    for first in range(start, last - RATE_SPAN + 1, RATE_SPAN):
        shown = sum(1 for number in made if first < number <= first + RATE_SPAN)
        shares.append(shown / RATE_SPAN)
    return shares


@contextlib.contextmanager
def headless_compositor(adcrawl, compositor, hz, size=KIOSK_OUTPUT, adcrawl_arguments=(),
                        scale=1):
    """cage or sway on a headless output of `size` refreshing `hz` times a
    second, as an unprivileged user, and the Wayland window in it: yields the
    crawl, its frame log and what takes a screenshot into a file."""
    need(compositor, "grim")
    with unprivileged(adcrawl) as (user, as_user, program, sanitizer), \
            private_runtime_dir(user) as runtime:
        log = FrameLog(os.path.join(runtime, "frames.log"))
        env = wlroots_environment(runtime, sanitizer)
        if compositor == "sway":
            settings = os.path.join(runtime, "sway.conf")
            with open(settings, "w") as file:
                file.write(SWAY_SETTINGS.format(width=size[0], height=size[1], hz=hz, scale=scale))
            os.chmod(settings, 0o644)
            command = ["sway", "-c", settings]
        else:  # cage's headless output is 1280 x 720 at 60 Hz, which it cannot change
            command = ["cage", "--", "sh", "-c", "exec sleep 600"]
        server = subprocess.Popen([*as_user, *command], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        process = None
        try:
            wait_for(lambda: wayland_socket(runtime) or server.poll() is not None,
                     f"{compositor}'s socket")
            if server.poll() is not None:
                skip(f"{compositor} did not start here")
            env.update(WAYLAND_DISPLAY=wayland_socket(runtime), SDL_VIDEODRIVER="wayland")
            process = subprocess.Popen([*as_user, program, *adcrawl_arguments],
                                       env={**env, "ADCRAWL_FRAME_LOG": log.path},
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            wait_for_frames(process, log, 70, f" in {compositor}")
            yield process, log, lambda path: grim(as_user, env, path)
            process.send_signal(signal.SIGTERM)
            expect_exit(process, 0, None)
        finally:
            if process is not None:
                ended(process)
            # cage, killed, would leave its client to sleep on; ended, cage ends.
            client = child_named(server.pid, "sleep")
            if client is not None:
                os.kill(client, signal.SIGKILL)
            ended(server)


def picture_rate(compositor, hz):
    """The Wayland window on a headless output refreshing `hz` times a second:
    the compositor takes a picture at each refresh, up to the program's rate."""
    expected = min(hz, PROGRAM_RATE)

    def at_pace(rate):
        return abs(rate - expected) <= RATE_TOLERANCE * expected

    def case(tools, workdir):
        with headless_compositor(tools.adcrawl, compositor, hz) as (process, log, _):
            start = log.last_made()

            def rates():
                return [share * PROGRAM_RATE for share in shown_shares(log, start)]
            # Until a second in which the compositor kept its pace: a loaded
            # machine may hold it up for a while, a program that feeds it too
            # few pictures in none.
            try:
                wait_for(lambda: any(map(at_pace, rates())) or process.poll() is not None,
                         "second at the output's pace", pause=0.2)
            except Failure:
                pass
            found = rates()
            print(f"{compositor} at {hz} Hz: pictures a second at the program's pace, "
                  f"second by second: {', '.join(f'{rate:.1f}' for rate in found)}; "
                  f"goal {expected}")
            if not any(map(at_pace, found)):
                raise Failure(f"no second of {len(found)} at {expected} pictures within "
                              f"{RATE_TOLERANCE:.0%}")
    return case


def fills_sway(size, arguments=(), scale=1):
    """In sway at `size`, borderless: the picture exact at its pixels' centres,
    and every pixel of the bars black (they are stretched from one pixel)."""
    def case(tools, workdir):
        with headless_compositor(tools.adcrawl, "sway", 60, size, arguments, scale) as \
                (process, log, screenshot):
            with frozen(process.pid):
                shot = screenshot(os.path.join(os.path.dirname(log.path), "shot.ppm"))
            if shot[:2] != size:
                raise Failure(f"the output is {shot[0]} x {shot[1]}")
            check_picture(shot, recent_frames(tools.capture, log, workdir))
            left, top, width, height = picture_rect(*size)
            lit = [(x, y) for y in range(size[1]) for x in range(size[0])
                   if not (left <= x < left + width and top <= y < top + height) and
                   shot.pixel(x, y) != (0, 0, 0)]
            print(f"bars: {len(lit)} pixels not black")
            if lit:
                raise Failure(f"the bars are not black at {lit[:5]}")
    return case


# --- One line of our own for every failure to find the display --------------

def display_refused(variables, line):
    """No compositor reached: one line, exactly, and 1; libwayland's own line
    stays off standard error, and values from the environment are escaped."""
    def case(tools, workdir):
        env = user_environment(**{key: value.replace("{folder}", workdir)
                                  for key, value in variables.items()})
        process = subprocess.Popen([tools.adcrawl], env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        try:
            if expect_exit(process, 1, line) != [line]:
                raise Failure(f"stderr is not {[line]}")
        finally:
            ended(process)
    return case


# --- Screensaver ------------------------------------------------------------

def handed_over(arguments_for, variable_for=None, screen=SCREEN_24):
    """A window the test makes is handed over: by -window-id, or by
    XSCREENSAVER_WINDOW with -root. SIGTERM, as xscreensaver sends, ends it.
    The picture is exact at the pixels' centres, at the screen's depth."""
    def case(tools, workdir):
        log = FrameLog(os.path.join(workdir, "frames.log"))
        with xvfb(screen) as server:
            windows = X11(server.display)
            try:
                # White: the bars must be drawn, not left.
                window = windows.make(40, 30, 900, 500, background=0xFFFFFF)
                env = user_environment(DISPLAY=server.display, ADCRAWL_FRAME_LOG=log.path)
                if variable_for is not None:
                    env["XSCREENSAVER_WINDOW"] = variable_for(window)
                process = subprocess.Popen([tools.adcrawl, *arguments_for(window)], env=env,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    wait_for_frames(process, log, 150, " in the window handed over")
                    # The screensaver's window may change its size (a new screen
                    # size): the picture follows it.
                    for size in ((900, 500), (500, 700)):
                        windows.resize(window, *size)
                        wait_for_frames(process, log, log.shown() + 20)
                        with frozen(process.pid):
                            shot = xwd(env, window)
                        if shot[:2] != size:
                            raise Failure(f"the window is {shot[0]} x {shot[1]}")
                        check_picture(shot, recent_frames(tools.capture, log, workdir),
                                      exact=True)
                    process.send_signal(signal.SIGTERM)
                    expect_exit(process, 0, None)
                finally:
                    ended(process)
            finally:
                windows.close()
    return case


def on_the_root(screen):
    """-root with no XSCREENSAVER_WINDOW draws on the screen itself, exact at its depth."""
    def case(tools, workdir):
        log = FrameLog(os.path.join(workdir, "frames.log"))
        with xvfb(screen) as server:
            env = user_environment(DISPLAY=server.display, ADCRAWL_FRAME_LOG=log.path)
            process = subprocess.Popen([tools.adcrawl, "-root"], env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
            try:
                wait_for_frames(process, log, 150, " on the root window")
                with frozen(process.pid):
                    shot = xwd(env)
                check_picture(shot, recent_frames(tools.capture, log, workdir), exact=True)
                process.send_signal(signal.SIGTERM)
                expect_exit(process, 0, None)
            finally:
                ended(process)
    return case


def refused_window(arguments, variable, line, screen=SCREEN_24, make=None):
    """Refused in one line and 1; `make` makes the window, given the test's
    connection, and `arguments` may name it as WINDOW."""
    def case(tools, workdir):
        with xvfb(screen) as server:
            windows = X11(server.display)
            try:
                window = make(windows) if make else None
                named = [hex(window) if word == "WINDOW" else word for word in arguments]
                refused_with(tools.adcrawl, server, named, variable, line)
            finally:
                windows.close()
    return case


def refused_with(adcrawl, server, arguments, variable, line):
    env = user_environment(DISPLAY=server.display)
    if variable is not None:
        env["XSCREENSAVER_WINDOW"] = variable
    process = subprocess.Popen([adcrawl, *arguments], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    try:
        expect_exit(process, 1, line)
    finally:
        ended(process)


def crawl_logging_to(log_path):
    """The adcrawl, started by another program, that logs its frames to the file."""
    wanted = b"ADCRAWL_FRAME_LOG=" + log_path.encode()
    for environ_path in glob.glob("/proc/[0-9]*/environ"):
        try:
            with open(environ_path, "rb") as environ:
                environment = environ.read().split(b"\0")
            with open(os.path.join(os.path.dirname(environ_path), "comm")) as comm:
                command = comm.read().strip()
        except OSError:
            continue
        if command == "adcrawl" and wanted in environment:
            return int(environ_path.split("/")[2]), environment
    raise Failure("no adcrawl logging to " + log_path)


XSCREENSAVER_SETTINGS = """\
mode: one
selected: 0
timeout: 0:30:00
lock: False
fade: False
unfade: False
splash: False
programs: "adcrawl" {adcrawl} -root \\n
"""


def xscreensaver(tools, workdir):
    """xscreensaver, as an unprivileged user, starts the crawl in its window and stops it."""
    need("xscreensaver", "xscreensaver-command")
    with unprivileged(tools.adcrawl) as (user, as_user, program, sanitizer), \
            xvfb(SCREEN_24) as server, private_runtime_dir(user) as home:
        with open(os.path.join(home, ".xscreensaver"), "w") as settings:
            settings.write(XSCREENSAVER_SETTINGS.format(adcrawl=program))
        if user is not None:
            os.chown(os.path.join(home, ".xscreensaver"), user.pw_uid, user.pw_gid)
        log = FrameLog(os.path.join(home, "frames.log"))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
               "DISPLAY": server.display, "ADCRAWL_FRAME_LOG": log.path, **sanitizer}
        # Into a file, since a pipe read only at the end could fill and hold it up.
        saver_log = os.path.join(home, "xscreensaver.log")
        with open(saver_log, "w") as said_by_saver:
            saver = subprocess.Popen([*as_user, "xscreensaver", "-no-splash", "-verbose"],
                                     env=env, stdout=said_by_saver, stderr=subprocess.STDOUT)

        def saver_said():
            with open(saver_log, errors="replace") as said_by_saver:
                return said_by_saver.read()
        try:
            command = [*as_user, "xscreensaver-command"]
            try:
                wait_for(lambda: saver.poll() is not None or subprocess.run(
                    [*command, "-version"], env=env, capture_output=True,
                    timeout=STARTUP_TIMEOUT).returncode == 0, "xscreensaver answering")
            except Failure as failure:
                raise Failure(f"{failure}; it said: {saver_said()[-2000:]}") from None
            if saver.poll() is not None:
                raise Failure(f"xscreensaver ended with {saver.returncode}: {saver_said()}")
            subprocess.run([*command, "-activate"], env=env, check=True, capture_output=True)
            wait_for(lambda: log.shown() >= 150, "frames from xscreensaver's adcrawl")
            crawl, environment = crawl_logging_to(log.path)
            handed = [item for item in environment if item.startswith(b"XSCREENSAVER_WINDOW=")]
            if not handed:
                raise Failure("xscreensaver handed no window over")
            window = int(handed[0].partition(b"=")[2], 0)
            with frozen(crawl):
                shot = xwd({"DISPLAY": server.display, "PATH": env["PATH"]}, window)
            check_picture(shot, recent_frames(tools.capture, log, workdir))
            subprocess.run([*command, "-deactivate"], env=env, check=True, capture_output=True)
            wait_for(lambda: not os.path.exists(f"/proc/{crawl}") or
                     process_state(crawl) == "Z", "the crawl stopped by xscreensaver")
        finally:
            ended(saver)
        reports = [line for line in saver_said().splitlines() if "adcrawl" in line and
                   ("exited" in line or "terminated" in line or "signal" in line)]
        print("\n".join(reports))
        if any("abnormally" in line or "code" in line for line in reports):
            raise Failure("xscreensaver saw the crawl end badly")


MISSING = CANNOT_OPEN + "there is no X window "
WAYLAND_ZERO = 'the Wayland compositor "wayland-0" '
DISPLAY_REFUSALS = [
    ("no_runtime_dir", {"SDL_VIDEODRIVER": "wayland"},
     WAYLAND_ZERO + "cannot be found: XDG_RUNTIME_DIR, where its socket would be, is not set"),
    ("relative_runtime_dir", {"SDL_VIDEODRIVER": "wayland", "XDG_RUNTIME_DIR": "run"},
     WAYLAND_ZERO + 'cannot be found: XDG_RUNTIME_DIR, where its socket would be, is "run", '
     "not a whole path"),
    ("no_compositor", {"SDL_VIDEODRIVER": "wayland", "XDG_RUNTIME_DIR": "{folder}"},
     WAYLAND_ZERO + "is not there or refused adcrawl"),
    ("display_newline", {"WAYLAND_DISPLAY": "a\nb", "XDG_RUNTIME_DIR": "{folder}"},
     'the Wayland compositor "a\\nb" is not there or refused adcrawl'),
    ("display_escape", {"WAYLAND_DISPLAY": "\x1b[2J\u202e", "XDG_RUNTIME_DIR": "{folder}"},
     'the Wayland compositor "\\x1b[2J\\xe2\\x80\\xae" is not there or refused adcrawl'),
    ("driver_escape", {"SDL_VIDEODRIVER": "x11\x1b[31m"}, "x11\\x1b[31m not available"),
    # SDL's X11 driver asked for by name says only "x11 not available".
    ("x11_driver_no_server", {"SDL_VIDEODRIVER": "x11", "DISPLAY": ":977"},
     'the X server ":977" is not there or refused adcrawl'),
    ("x11_driver_escape", {"SDL_VIDEODRIVER": "x11", "DISPLAY": ":97\x1b[2J"},
     'the X server ":97\\x1b[2J" is not there or refused adcrawl'),
    ("x11_driver_no_display", {"SDL_VIDEODRIVER": "x11"}, "DISPLAY is not set"),
    ("driver_newline", {"SDL_VIDEODRIVER": "way\nland"}, "way\\nland not available"),
    ("x_display_newline", {"DISPLAY": ":9\n9"},
     'the X server ":9\\n9" is not there or refused adcrawl'),
]
CASES = {
    "wayland_seatless": seatless(),
    "wayland_seatless_empty_driver": seatless("x11,,wayland"),
    "wayland_sigterm": on_weston_with_seat(terminated),
    "wayland_key": on_weston_with_seat(key_pressed),
    "wayland_record_key": on_weston_with_seat(untranslated_key_pressed("XF86AudioRecord")),
    "wayland_eacute_key": on_weston_with_seat(untranslated_key_pressed("eacute")),
    "wayland_compositor_killed": on_weston_with_seat(compositor_killed),
    "wayland_stopped_compositor_sigterm": on_weston_with_seat(compositor_stopped(signal.SIGTERM)),
    "wayland_stopped_compositor_sighup": on_weston_with_seat(compositor_stopped(signal.SIGHUP)),
    "wayland_kiosk_shell": on_weston_with_seat(fills_the_kiosk, shell="kiosk"),
    "wayland_turned_output": turned_output,
    **XWAYLAND_CASES,
    "cage": cage([]),
    "cage_fullscreen": cage(["--fullscreen"]),
    "cage_wayland": cage([], "wayland"),
    "cage_wayland_fullscreen": cage(["--fullscreen"], "wayland"),
    "wayland_rate_cage_60": picture_rate("cage", 60),
    "wayland_rate_sway_60": picture_rate("sway", 60),
    "wayland_rate_sway_144": picture_rate("sway", 144),
    "wayland_sway_1920x1080": fills_sway((1920, 1080), ["--fullscreen"]),
    "wayland_sway_1080x1920": fills_sway((1080, 1920), ["--fullscreen"]),
    "wayland_sway_1366x768": fills_sway((1366, 768), ["--fullscreen"]),
    "wayland_sway_tiled": fills_sway((1366, 768)),
    "wayland_sway_scale2_fullscreen": fills_sway((1920, 1080), ["--fullscreen"], scale=2),
    "wayland_sway_scale2_tiled": fills_sway((1366, 768), scale=2),
    **{f"wayland_refused_{name}": display_refused(variables, CANNOT_OPEN + reason)
       for name, variables, reason in DISPLAY_REFUSALS},
    "screensaver_root": handed_over(lambda window: ["-root"], lambda window: hex(window)),
    "screensaver_window_id": handed_over(lambda window: ["-window-id", str(window)]),
    "screensaver_missing_window": refused_window(["-window-id", "0x3fffff"], None, MISSING),
    "screensaver_input_only": refused_window(
        ["-window-id", "WINDOW"], None, CANNOT_OPEN + "the X window ",
        make=lambda windows: windows.make_input_only(0, 0, 300, 200)),
    "screensaver_root_depth8": refused_window(
        ["-root"], None, "adcrawl: cannot draw on this display: it has 8 bits a pixel",
        screen="1280x1024x8"),
    **{f"screensaver_root_depth{depth}": on_the_root(f"1280x1024x{depth}")
       for depth in (15, 16, 24, 30)},
    **{f"screensaver_window_id_depth{depth}": handed_over(
        lambda window: ["-window-id", str(window)], screen=f"1280x1024x{depth}")
       for depth in (15, 16, 30)},
    "screensaver_bad_variable": refused_window(
        ["-root"], "window", CANNOT_OPEN + "XSCREENSAVER_WINDOW is not an X window number"),
    "xscreensaver": xscreensaver,
}


if __name__ == "__main__":
    run_cases(CASES)
