"""What the terminal cases share: the program on a pseudo-terminal of a given
size, read by a thread (at a given pace, for a slow link), the reference frames
of the capture tool, and the layout the picture must have on a terminal."""

import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "window"))
from window_harness import pictures  # noqa: E402
from window_harness.cases import Failure, run_case, skip  # noqa: E402,F401
from window_harness.pictures import parse_xwd  # noqa: E402,F401
from window_harness.processes import ended, user_environment  # noqa: E402,F401
from window_harness.servers import xvfb  # noqa: E402,F401

SCREEN_WIDTH, SCREEN_HEIGHT = 320, 200
EXIT_TIMEOUT = 10
TERMINAL = ("TERM", "COLORTERM")  # the caller's: each case says what terminal it is

LEAVE = b"\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l"
ENTER = b"\x1b[?1049h"


def environment(**extra):
    """The caller's environment without its session and terminal, and `extra`."""
    env = {key: value for key, value in user_environment().items() if key not in TERMINAL}
    env.update(extra)
    return env


def reference_frames(capture, workdir, count, message=None):
    """The capture tool's frames 0 .. count - 1, each 320 x 200 RGB."""
    return list(pictures.reference_frames(capture, 0, count - 1, workdir, message).values())


def pixel(frame, column, row):
    at = 3 * (row * SCREEN_WIDTH + column)
    return frame[at], frame[at + 1], frame[at + 2]


def samples(dots, offset, shown, source):
    """For each dot, the source pixel whose centre it shows, or -1 outside."""
    out = [-1] * dots
    for dot in range(offset, min(offset + shown, dots)):
        out[dot] = (2 * (dot - offset) + 1) * source // (2 * shown)
    return out


def place(width, height, cell_width, cell_height, columns, rows, whole_screen=False):
    """A picture of width x height dots centred in cells: its block of cells
    and the screen column and row each dot of the block shows."""
    block_columns = columns if whole_screen else min(columns, -(-width // cell_width))
    block_rows = rows if whole_screen else min(rows, -(-height // cell_height))
    wide, tall = block_columns * cell_width, block_rows * cell_height
    return {
        "first_column": (columns - block_columns) // 2,
        "first_row": (rows - block_rows) // 2,
        "columns": block_columns,
        "rows": block_rows,
        "screen_column": samples(wide, (wide - width) // 2, width, SCREEN_WIDTH),
        "screen_row": samples(tall, (tall - height) // 2, height, SCREEN_HEIGHT),
    }


def half_block_layout(columns, rows):
    """The largest 4:3 of square half cells that fits, centred."""
    width = max(1, min(columns, 2 * rows * 4 // 3))
    height = min(2 * rows, max(1, int(width * 3 / 4 + 0.5)))
    return place(width, height, 1, 2, columns, rows, True)


def pixel_layout(columns, rows, cell_width, cell_height, keep_last_row):
    rows_free = rows - 1 if keep_last_row and rows > 1 else rows
    room_wide, room_tall = columns * cell_width, rows_free * cell_height
    scale = min(room_wide // 320, room_tall // 240)
    if scale:
        width, height = 320 * scale, 240 * scale
    else:
        width = max(1, min(room_wide, room_tall * 4 // 3))
        height = max(1, width * 3 // 4)
    return place(width, height, cell_width, cell_height, columns, rows_free)


def dot(layout, frame, x, y):
    column, row = layout["screen_column"][x], layout["screen_row"][y]
    return (0, 0, 0) if column < 0 or row < 0 else pixel(frame, column, row)


class Terminal:
    """The program on a pseudo-terminal of its own, its controlling terminal,
    with what it writes collected by a thread; `pace` bytes a second makes a
    slow link (None: as fast as it comes)."""

    def __init__(self, program, arguments, columns=80, rows=24, pixels=(0, 0), env=None,
                 pace=None, stdin=None, answers=None, job_control=False):
        self.master, self.slave = os.openpty()
        self.resize(columns, rows, pixels)
        self.modes_before = termios.tcgetattr(self.slave)
        self.flags_before = fcntl.fcntl(self.slave, fcntl.F_GETFL)
        self.output = bytearray()
        self.lock = threading.Condition()
        self.pace = pace
        self.answers = answers
        self.closed = False
        self.hung_up = False
        slave = self.slave

        def controlling():
            # A background job of a shell ignores SIGINT, and the program
            # would keep it ignored: each case starts from the defaults.
            for number in (signal.SIGINT, signal.SIGQUIT, signal.SIGTERM, signal.SIGHUP):
                signal.signal(number, signal.SIG_DFL)
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        command = [program, *arguments]
        if job_control:
            # A shell's job: a process group of its own in the foreground, whose
            # parent in the same session can continue it, so a stop is not discarded.
            command = [sys.executable, os.path.join(os.path.dirname(__file__), "job.py"),
                       *command]
        self.process = subprocess.Popen(
            command, stdin=stdin if stdin is not None else slave, stdout=slave,
            stderr=subprocess.PIPE, env=env if env is not None else environment(),
            preexec_fn=controlling)
        self.pid = self.process.pid
        if job_control:
            self.pid = int(self.process.stderr.readline())
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def resize(self, columns, rows, pixels=(0, 0)):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ,
                    struct.pack("HHHH", rows, columns, pixels[0], pixels[1]))
        self.columns, self.rows = columns, rows

    def _read(self):
        while True:
            try:
                ready, _, _ = select.select([self.master], [], [], 0.1)
            except (OSError, ValueError):
                return  # hung up
            if not ready:
                if self.process.poll() is not None and self.closed:
                    return
                continue
            try:
                data = os.read(self.master, 1024 if self.pace else 1 << 20)
            except OSError:
                return
            if not data:
                return
            if self.answers and b"\x1b[c" in data:
                os.write(self.master, self.answers)
            with self.lock:
                self.output += data
                self.lock.notify_all()
            # A slow link until the program has ended; what is left comes at once.
            if self.pace and not self.closed:
                time.sleep(len(data) / self.pace)

    def wait_for(self, predicate, what, timeout=EXIT_TIMEOUT):
        with self.lock:
            if not self.lock.wait_for(lambda: predicate(bytes(self.output)), timeout):
                raise Failure(f"the terminal never showed {what}")

    def type(self, data):
        os.write(self.master, data)

    def signal(self, number):
        os.kill(self.pid, number)

    def expect_exit(self, status=0):
        try:
            self.process.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            ended(self.process)
            raise Failure("adcrawl-term did not end")
        self.closed = True
        # All it wrote is read once the pseudo-terminal has nothing left.
        while not self.hung_up and self.reader.is_alive() and select.select(
                [self.master], [], [], 0)[0]:
            time.sleep(0.01)
        errors = self.process.stderr.read().decode(errors="replace")
        if self.process.returncode != status:
            raise Failure(f"status {self.process.returncode}, not {status}: {errors!r}")
        self.reader.join(EXIT_TIMEOUT)
        return errors

    def hang_up(self):
        self.hung_up = True
        os.close(self.master)
        self.closed = True

    def stop(self):
        ended(self.process)
        for fd in (self.slave, self.master):
            try:
                os.close(fd)
            except OSError:
                pass


def pictures_begun(output):
    """Whether a picture follows the entering sequences and queries."""
    start = output.rfind(ENTER)
    return start >= 0 and (b"\x1b[2J" in output[start:]) and (
        len(output) - output.rfind(b"\x1b[2J") > 200)
