#!/usr/bin/env python3
"""How every tool ends where its readers have gone or a signal comes before its
run: the status it promises, never one a default signal action chose.
Usage: tool_exits_test.py CASE ADCRAWL ADCRAWL_CAPTURE ADCRAWL_TERM, or --list
for the cases' names."""

import dataclasses
import os
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT = 30
BROKEN_PIPE = "cannot write standard output: Broken pipe"


class Failure(Exception):
    pass


def environment():
    """The tools' environment wherever the test runs: no display, no terminal."""
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8"}


def shell_status(returncode):
    return 128 - returncode if returncode < 0 else returncode


@dataclasses.dataclass
class GoneReader:
    tool: str  # "adcrawl", "adcrawl-capture" or "adcrawl-term"
    arguments: list
    status: int
    line: str = ""  # what standard error says, after "TOOL: ", where it is read
    stderr_gone: bool = False  # standard error also a pipe whose reader has gone
    pipe_ignored: bool = False  # SIGPIPE ignored when the tool starts


def closed_pipe():
    """The write end of a pipe whose reader has already closed."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    return write_end


def gone_reader(tools, case):
    """Standard output is a pipe nobody reads (as in `adcrawl --help | true`)."""
    out = closed_pipe()
    err = closed_pipe() if case.stderr_gone else subprocess.PIPE
    ignoring = (lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if case.pipe_ignored \
        else None
    try:
        result = subprocess.run([tools[case.tool], *case.arguments], stdin=subprocess.DEVNULL,
                                stdout=out, stderr=err, env=environment(), timeout=TIMEOUT,
                                preexec_fn=ignoring)
    finally:
        os.close(out)
        if case.stderr_gone:
            os.close(err)
    status = shell_status(result.returncode)
    said = (result.stderr or b"").decode()
    wanted = f"{case.tool}: {case.line}\n" if case.line else ""
    print(f"{case.tool} {' '.join(case.arguments)}: status {status}, stderr {said!r}")
    if status != case.status or (not case.stderr_gone and said != wanted):
        raise Failure(f"status {status} and {said!r}, not {case.status} and {wanted!r}")


def gone_reader_cases(tool):
    """--help, --version and --print-message give 1 and a line, a bad option 2,
    whether or not anyone reads standard error."""
    return {
        f"{tool}_help": GoneReader(tool, ["--help"], 1, BROKEN_PIPE),
        f"{tool}_version": GoneReader(tool, ["-V"], 1, BROKEN_PIPE),
        f"{tool}_print_message": GoneReader(tool, ["--print-message"], 1, BROKEN_PIPE),
        f"{tool}_help_unread_error": GoneReader(tool, ["--help"], 1, stderr_gone=True),
        f"{tool}_refused_unread_error": GoneReader(tool, ["--bogus"], 2, stderr_gone=True),
    }


def wait_for(check, what):
    deadline = time.monotonic() + TIMEOUT
    while not check():
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {TIMEOUT} s")
        time.sleep(0.001)


def reads_standard_input(pid):
    """Whether the process waits in read() on descriptor 0."""
    with open(f"/proc/{pid}/syscall") as syscall:
        fields = syscall.read().split()
    return fields[:2] == ["0", "0x0"]


def term_signal_reading_message(tools):
    """A stop signal while adcrawl-term still reads --message - from a pipe,
    before the terminal is touched, ends it as the signal does."""
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        process = subprocess.Popen([tools["adcrawl-term"], "--message", "-"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=environment())
        try:
            wait_for(lambda: reads_standard_input(process.pid), "read of the message")
            process.send_signal(number)
            # Standard input stays open: the signal alone ends the read.
            process.wait(TIMEOUT)
            out, err = process.stdout.read(), process.stderr.read()
        finally:
            process.stdin.close()
            if process.poll() is None:
                process.kill()
                process.wait()
        status = shell_status(process.returncode)
        print(f"{number.name} while reading the message: status {status}, {out!r}, {err!r}")
        if status != 128 + number or out or err:
            raise Failure(f"{number.name}: status {status}, not {128 + number} and silence")


def capture_ignored_at_start(tools):
    """SIGHUP and SIGINT ignored when adcrawl-capture starts (nohup, trap '')
    stay ignored: a SIGTERM after them is the one that ends the run. Pending
    together, the lower signals would be taken first."""
    ignored = (signal.SIGHUP, signal.SIGINT)

    def ignoring():
        for number in ignored:
            signal.signal(number, signal.SIG_IGN)

    with tempfile.TemporaryDirectory() as workdir:
        process = subprocess.Popen([tools["adcrawl-capture"], "--frames", "100000", "--raw", "-"],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=workdir,
                                   env=environment(), preexec_fn=ignoring)
        try:
            if not process.stdout.read(64000):
                raise Failure("no frame written")
            for number in (*ignored, signal.SIGTERM):
                process.send_signal(number)
            while process.stdout.read(1 << 20):
                pass
            err = process.stderr.read()
            process.wait(TIMEOUT)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        status = shell_status(process.returncode)
        print(f"SIGHUP, SIGINT (both ignored), SIGTERM: status {status}, stderr {err!r}")
        if status != 128 + signal.SIGTERM or os.listdir(workdir):
            raise Failure(f"status {status}, not {128 + signal.SIGTERM}, and "
                          f"{os.listdir(workdir)} left behind")


def ignored_while_reading_message(tools, tool, wanted, line):
    """SIGHUP and SIGINT ignored when the tool starts (nohup, a shell's
    background job) stay ignored while it reads --message - from a pipe: sent
    then, they leave it to go on once the message is in, to where it stops
    for want of a display or a terminal."""
    ignored = (signal.SIGHUP, signal.SIGINT)

    def ignoring():
        for number in ignored:
            signal.signal(number, signal.SIG_IGN)

    env = dict(environment(), SDL_VIDEODRIVER="x11")  # and no DISPLAY: none to open
    process = subprocess.Popen([tools[tool], "--message", "-"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                               preexec_fn=ignoring)
    try:
        wait_for(lambda: reads_standard_input(process.pid), "read of the message")
        for number in ignored:
            process.send_signal(number)
        # The terminal's queries on standard output are no concern here.
        _, err = process.communicate(b"AD\n", timeout=TIMEOUT)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    said = err.decode()
    status = shell_status(process.returncode)
    print(f"{tool}: SIGHUP, SIGINT (both ignored) while reading: status {status}, {said!r}")
    if status != wanted or not said.startswith(f"{tool}: {line}"):
        raise Failure(f"status {status} and {said!r}, not {wanted} and '{tool}: {line}...'")


CASES = {
    **gone_reader_cases("adcrawl"),
    **gone_reader_cases("adcrawl-term"),
    # adcrawl-capture is a filter: a reader gone from its standard output ends
    # it as SIGPIPE does, unless SIGPIPE was ignored at the start.
    "adcrawl-capture_help": GoneReader("adcrawl-capture", ["--help"], 128 + signal.SIGPIPE),
    "adcrawl-capture_help_pipe_ignored": GoneReader("adcrawl-capture", ["--help"], 1, BROKEN_PIPE,
                                                    pipe_ignored=True),
    "adcrawl-capture_refused_unread_error": GoneReader("adcrawl-capture", ["--bogus"], 2,
                                                       stderr_gone=True),
    "term_signal_reading_message": term_signal_reading_message,
    "capture_ignored_at_start": capture_ignored_at_start,
    "adcrawl_ignored_while_reading_message":
        lambda tools: ignored_while_reading_message(tools, "adcrawl", 1, "cannot open a display"),
    "term_ignored_while_reading_message":
        lambda tools: ignored_while_reading_message(tools, "adcrawl-term", 1,
                                                    "no terminal answers"),
}


def main():
    if sys.argv[1:] == ["--list"]:
        print(";".join(CASES))
        return 0
    case_name, adcrawl, capture, term = sys.argv[1:5]
    tools = {"adcrawl": adcrawl, "adcrawl-capture": capture, "adcrawl-term": term}
    case = CASES[case_name]
    try:
        if isinstance(case, GoneReader):
            gone_reader(tools, case)
        else:
            case(tools)
    except Failure as failure:
        print(f"FAIL {case_name}: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
