"""How a case runs: named on the command line with the tools it needs, in a
folder of its own, ending in a failure line and status 1, or a skip line and
the status ctest is told. The case files list their cases for CMake."""

import dataclasses
import sys
import tempfile
import time

SKIPPED = 77  # as ctest is told
STARTUP_TIMEOUT = 60.0  # sanitizer builds start slowly
# Only a guard against a hang: how soon a program ends is for the bench to show,
# since a loaded machine or a sanitizer build can take seconds to exit.
EXIT_TIMEOUT = 30.0
CASE_TIMEOUT = 300  # seconds, as ctest is told, unless a case file says more


class Failure(Exception):
    pass


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIPPED)


def run_case(main):
    """Runs main with the command's arguments: a failure is a line and status 1."""
    try:
        main(*sys.argv[1:])
    except Failure as failure:
        print(f"FAILED: {failure}")
        sys.exit(1)


@dataclasses.dataclass(frozen=True)
class Tools:
    adcrawl: str
    capture: str  # adcrawl-capture, which records the reference frames
    icon_pixels: str


def run_cases(cases, timeouts=None):
    """The command line of a case file. `--list`: each case's name and its
    timeout, a line each, which CMake makes its tests of. `CASE ADCRAWL CAPTURE
    ICON_PIXELS`: runs the case, a callable given the tools and a folder."""
    timeouts = timeouts or {}
    if sys.argv[1:] == ["--list"]:
        for name in cases:
            print(name, timeouts.get(name, CASE_TIMEOUT))
        return

    def main(name, adcrawl, capture, icon_pixels):
        with tempfile.TemporaryDirectory(prefix="adcrawl-case-") as workdir:
            cases[name](Tools(adcrawl, capture, icon_pixels), workdir)
    run_case(main)


def wait_for(condition, what, timeout=STARTUP_TIMEOUT, pause=0.02):
    """Until the condition holds; a failure naming what did not come, after the time."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise Failure(f"no {what} after {timeout} s")
        time.sleep(pause)
