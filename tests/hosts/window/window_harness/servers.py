"""X servers of a case's own, on display numbers no other case takes, so
that cases run side by side."""

import contextlib
import os
import random
import socket
import subprocess

from window_harness.cases import Failure

SCREEN_24 = "1280x1024x24"
DISPLAY_RANGE = (100, 800)  # below the numbers kept free for the no-server case
DISPLAY_TRIES = 100
UNUSED_RANGE = (900, 1000)
# Held until the case's process ends, whatever ends it.
_reservations = []


def reserved(number):
    """Whether the display number is now this case's. An abstract socket a
    number, which the system frees when the process holding it ends, keeps
    every other case off the numbers this one has used: a program of this case
    that reaches for its server after the server is gone (killed by the case,
    or ended by it) finds none, never another case's."""
    holder = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        holder.bind(f"\0adcrawl-test-display-{number}")
    except OSError:
        holder.close()
        return False
    _reservations.append(holder)
    return True


def abstract_displays():
    """The display numbers whose abstract sockets are taken in this network namespace."""
    prefix = "@/tmp/.X11-unix/X"
    with open("/proc/net/unix") as sockets:
        return {int(name[len(prefix):]) for name in
                (line.split()[-1] for line in sockets if prefix in line)
                if name.startswith(prefix) and name[len(prefix):].isdigit()}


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
            if number in abstract_displays() or not reserved(number):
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


@contextlib.contextmanager
def xvfb(screen):
    server = Server(screen)
    try:
        yield server
    finally:
        server.kill()


def unused_display():
    """A display number no server has, nor will while the case runs."""
    taken = abstract_displays()
    for number in range(*UNUSED_RANGE):
        if number not in taken and reserved(number) and not any(
                os.path.exists(path) for path in
                (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise Failure("no unused display number")


def listening(path):
    """Whether a server listens on the Unix socket at the path: one that has
    only just made it (bound it, not yet listening) refuses a client."""
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        probe.connect(path)
        return True
    except OSError:
        return False
    finally:
        probe.close()
