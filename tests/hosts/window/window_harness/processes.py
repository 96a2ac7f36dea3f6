"""The programs a case starts: the environment they start in, how the case
waits for them, holds them still and makes sure they end, and what the
window's frame log says they showed."""

import contextlib
import glob
import os
import re
import selectors
import shutil
import signal
import subprocess
import time

from window_harness.cases import EXIT_TIMEOUT, STARTUP_TIMEOUT, Failure, skip, wait_for

# How adcrawl's lines start when it cannot show the crawl, or loses the display.
CANNOT_OPEN = "adcrawl: cannot open a display: "
LOST = "adcrawl: lost the display: "
# The caller's session: a case hands over what it starts itself.
SESSION = ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR",
           "DBUS_SESSION_BUS_ADDRESS", "SDL_VIDEODRIVER", "ADCRAWL_FRAME_LOG")


def user_environment(**extra):
    """The caller's environment without its session, and `extra`."""
    env = {key: value for key, value in os.environ.items() if key not in SESSION}
    env.update(extra)
    return env


def need(*programs):
    for program in programs:
        if shutil.which(program) is None:
            skip(f"{program} is not installed")


def ended(process):
    """Kills the process if it still runs, and reaps it."""
    if process.poll() is None:
        process.kill()
    process.wait()


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rpartition(")")[2].split()[0]


@contextlib.contextmanager
def frozen(pid):
    """Holds a program still (SIGSTOP, which it cannot see) while a screenshot is taken."""
    os.kill(pid, signal.SIGSTOP)
    try:
        wait_for(lambda: process_state(pid) == "T", "stopped process")
        yield
    finally:
        os.kill(pid, signal.SIGCONT)


def child_named(parent, name):
    """The pid of the parent's child of that command name, or None."""
    for stat_path in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat_path) as stat:
                fields = stat.read().rpartition(")")
        except OSError:
            continue
        command = fields[0].partition("(")[2]
        if command == name and int(fields[2].split()[1]) == parent:
            return int(stat_path.split("/")[2])
    return None


def finished(process, timeout=EXIT_TIMEOUT):
    """What the process wrote on the pipes still open (stdout, stderr) by its end,
    which comes within the time or is a failure."""
    deadline = time.monotonic() + timeout
    pipes = {pipe: [] for pipe in (process.stdout, process.stderr)
             if pipe is not None and not pipe.closed}
    with selectors.DefaultSelector() as selector:
        for pipe in pipes:
            selector.register(pipe, selectors.EVENT_READ)
        while selector.get_map():
            ready = selector.select(max(0, deadline - time.monotonic()))
            if not ready and time.monotonic() >= deadline:
                break
            for key, _ in ready:
                chunk = os.read(key.fd, 65536)
                if chunk:
                    pipes[key.fileobj].append(chunk)
                else:
                    selector.unregister(key.fileobj)
    try:
        process.wait(max(0, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        ended(process)
        raise Failure(f"still running {timeout} s later") from None
    for pipe in pipes:
        pipe.close()
    return [b"".join(pipes[pipe]) if pipe in pipes else b""
            for pipe in (process.stdout, process.stderr)]


def check_lines(lines, line):
    """On stderr nothing (line None), or one line starting with `line` (or one of a tuple)."""
    if line is None and lines:
        raise Failure("stderr is not empty")
    if line is not None and (len(lines) != 1 or not lines[0].startswith(line)):
        raise Failure(f"stderr is not one line starting with {line!r}")


def expect_exit(process, status, line, output="", timeout=EXIT_TIMEOUT):
    """The exit status, on stderr nothing or one line starting with `line`, and
    on stdout, where it is a pipe, what matches `output` from its start, or
    nothing for ""; returns stderr's lines."""
    started = time.monotonic()
    out, err = finished(process, timeout)
    lines = err.decode(errors="replace").splitlines()
    print(f"status {process.returncode} after {time.monotonic() - started:.3f} s, "
          f"stderr: {lines}")
    if process.returncode != status:
        raise Failure(f"exit status {process.returncode}, not {status}")
    check_lines(lines, line)
    text = out.decode(errors="replace")
    if re.match(output, text, re.DOTALL) is None if output else text:
        raise Failure(f"unexpected stdout: {text[:200]!r}")
    return lines


class FrameLog:
    """The window's frame log: "<retrace> <nanoseconds> <pictures made>" a
    picture shown, as ADCRAWL_FRAME_LOG asks for."""

    def __init__(self, path):
        self.path = path

    def entries(self):
        """The whole lines so far; none before the program made the file."""
        try:
            with open(self.path) as log:
                return [tuple(map(int, line.split())) for line in log if line.endswith("\n")]
        except FileNotFoundError:
            return []

    def shown(self):
        return len(self.entries())

    def run(self):
        """How many frames the program has drawn by the last picture shown, at
        most: pictures that could not be shown in time were skipped, so a loaded
        machine logs fewer lines than that."""
        entries = self.entries()
        return entries[-1][0] - entries[0][0] + 1 if entries else 0

    def last_made(self):
        entries = self.entries()
        return entries[-1][2] if entries else 0


def check_running(process, log, where=""):
    """A program that ended is a failure of its own, with its status and what it said."""
    if process.poll() is not None:
        _, err = finished(process)
        raise Failure(f"ended after {log.shown()} frames{where}: status {process.returncode}, "
                      f"stderr: {err.decode(errors='replace').splitlines()}")


def wait_for_frames(process, log, count, where=""):
    """Until the program has shown `count` frames; one that ends meanwhile fails."""
    try:
        wait_for(lambda: log.shown() >= count or process.poll() is not None,
                 f"{count} frames shown")
    except Failure:
        raise Failure(f"only {log.shown()} of {count} frames shown{where} after "
                      f"{STARTUP_TIMEOUT} s") from None
    check_running(process, log, where)
