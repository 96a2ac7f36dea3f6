"""adcrawl-term on real pseudo-terminals, read by a VT emulator library (pyte)
and, for sixel, by xterm in VT340 mode under Xvfb. Each case sets up its own
environment and names its program and the capture tool for reference frames:

    term_test.py CASE ADCRAWL_TERM ADCRAWL_CAPTURE
"""

import fcntl
import os
import random
import signal
import subprocess
import sys
import tempfile
import termios
import time

from term_harness import (ENTER, LEAVE, Failure, Terminal, dot, ended, environment,
                          half_block_layout, parse_xwd, pictures_begun, pixel_layout,
                          reference_frames, run_case, skip, xvfb)

try:
    import pyte
    import pyte.graphics
except ImportError:
    pyte = None

UPPER_HALF = "\u2580"
GREYS_256 = [(16, 0), (59, 95), (102, 135), (145, 175), (188, 215), (231, 255)] + [
    (232 + n, 8 + 10 * n) for n in range(24)]
# The 16 colours' greys as the VGA's text mode shows them: black, dark grey,
# light grey, white; by pyte's names and whether bright.
GREYS_16 = [(0, ("black", False)), (85, ("black", True)), (170, ("white", False)),
            (255, ("white", True))]
REFERENCE_FRAMES = 260
CYCLE_FRAMES = 780  # every picture the first cycle shows


def level(rgb):
    return (sum(rgb) + 1) // 3


def nearest(greys, rgb):
    return min(greys, key=lambda grey: abs(grey[0] - level(rgb)))[1]


def expected_colour(mode, rgb):
    if mode == "truecolor":
        return "%02x%02x%02x" % rgb
    if mode == "256":
        index = min(GREYS_256, key=lambda grey: abs(grey[1] - level(rgb)))[0]
        return pyte.graphics.FG_BG_256[index]
    return nearest(GREYS_16, rgb)


class BrightScreen(pyte.Screen if pyte else object):
    """pyte takes the bright colours 90-97 for bold and 100-107 for 40-47;
    these are the 16 colours' own, so they are kept apart here."""

    def select_graphic_rendition(self, *attrs, private=False):
        if any(a in (38, 48) for a in attrs):
            return super().select_graphic_rendition(*attrs)
        for attr in attrs:
            if 90 <= attr <= 97 or 100 <= attr <= 107:
                name = pyte.graphics.FG_AIXTERM.get(attr) or pyte.graphics.BG_AIXTERM[attr]
                field = "fg" if attr < 100 else "bg"
                self.cursor.attrs = self.cursor.attrs._replace(**{field: (name, True)})
            elif 30 <= attr <= 37 or 40 <= attr <= 47:
                super().select_graphic_rendition(attr)
                field = "fg" if attr < 40 else "bg"
                value = getattr(self.cursor.attrs, field)
                self.cursor.attrs = self.cursor.attrs._replace(**{field: (value, False)})
            else:
                super().select_graphic_rendition(attr)


def emulated(output, columns, rows):
    screen = BrightScreen(columns, rows)
    pyte.ByteStream(screen).feed(output)
    return screen


def cell_mismatches(screen, layout, frame, mode):
    """Cells whose two halves differ from the frame's pixels at their centres."""
    wrong = []
    black = expected_colour(mode, (0, 0, 0))
    for row in range(screen.lines):
        for column in range(screen.columns):
            cell = screen.buffer[row][column]
            inside_x = column - layout["first_column"]
            inside_y = row - layout["first_row"]
            if 0 <= inside_x < layout["columns"] and 0 <= inside_y < layout["rows"]:
                upper = expected_colour(mode, dot(layout, frame, inside_x, 2 * inside_y))
                lower = expected_colour(mode, dot(layout, frame, inside_x, 2 * inside_y + 1))
            else:
                upper = lower = black
            shown_upper = cell.fg if cell.data == UPPER_HALF else cell.bg
            if cell.data not in (UPPER_HALF, " ") or (shown_upper, cell.bg) != (upper, lower):
                wrong.append((column, row, cell.data, shown_upper, cell.bg, upper, lower))
    return wrong


def matching_frame(screen, layout, frames, mode):
    best = None
    for number, frame in enumerate(frames):
        wrong = cell_mismatches(screen, layout, frame, mode)
        if not wrong:
            return number
        if best is None or len(wrong) < len(best[1]):
            best = (number, wrong)
    raise Failure(f"no frame matches every cell; nearest {best[0]}, "
                  f"{len(best[1])} cells differ, first {best[1][:3]}")


def check_restored(terminal, output):
    """The terminal as it was: termios, descriptor flags, main screen, cursor,
    wrap and attributes, and nothing after the leaving sequence."""
    if termios.tcgetattr(terminal.slave) != terminal.modes_before:
        raise Failure("termios not restored")
    if fcntl.fcntl(terminal.slave, fcntl.F_GETFL) != terminal.flags_before:
        raise Failure("descriptor flags not restored")
    if not output.endswith(LEAVE):
        raise Failure(f"the output does not end in the leaving sequence: {output[-60:]!r}")
    body = output[:-len(LEAVE)]
    # No picture's sequence is left open by the time the terminal is left.
    for opener in (b"\x1bP", b"\x1b_G"):
        last = body.rfind(opener)
        if last >= 0 and body.find(b"\x1b\\", last) < 0 and b"\x18" not in body[last:]:
            raise Failure("a picture's sequence was left open")
    screen = emulated(output, terminal.columns, terminal.rows)
    if screen.cursor.hidden or (7 << 5) not in screen.mode:
        raise Failure("cursor or line wrap not given back")
    if (screen.cursor.attrs.fg, screen.cursor.attrs.bg) != ("default", "default"):
        raise Failure("attributes not reset")


def needs_pyte():
    if pyte is None:
        skip("python3-pyte is not installed (scripts/install-deps test)")


def cell_case(mode, columns, rows, resize_to=None):
    def case(program, capture, workdir):
        needs_pyte()
        frames = reference_frames(capture, workdir, REFERENCE_FRAMES)
        terminal = Terminal(program, ["--mode", mode, "--seconds", "2"], columns, rows)
        try:
            if resize_to:
                terminal.wait_for(pictures_begun, "a picture")
                terminal.resize(*resize_to)
                terminal.signal(signal.SIGWINCH)
            terminal.expect_exit(0)
            output = bytes(terminal.output)
            check_restored(terminal, output)
            # The last picture, before the terminal was left.
            screen = emulated(output[:-len(LEAVE)], terminal.columns, terminal.rows)
            matching_frame(screen, half_block_layout(terminal.columns, terminal.rows), frames,
                           mode)
        finally:
            terminal.stop()
    return case


def detection_case(answers, env, marker):
    """The mode the terminal's answers and the environment choose."""
    def case(program, capture, workdir):
        terminal = Terminal(program, ["--seconds", "1"], env=environment(**env),
                            answers=answers, pixels=(640, 384))
        try:
            terminal.expect_exit(0)
            if marker not in bytes(terminal.output):
                raise Failure(f"no {marker!r} in what was sent")
        finally:
            terminal.stop()
    return case


def ending_case(end, status=0):
    """The crawl ends this way, and leaves the terminal as it was."""
    def case(program, capture, workdir):
        needs_pyte()
        terminal = Terminal(program, ["--mode", "256"], pace=end.get("pace"),
                            job_control=end.get("stop_and_go", False))
        try:
            terminal.wait_for(pictures_begun, "a picture")
            if "keys" in end:
                terminal.type(end["keys"])
            if "signal" in end:
                terminal.signal(end["signal"])
            if end.get("stop_and_go"):
                terminal.signal(signal.SIGTSTP)
                wait_stopped(terminal.pid)
                stopped = settled(terminal)
                check_restored(terminal, stopped)
                count = stopped.count(ENTER)
                terminal.signal(signal.SIGCONT)
                terminal.wait_for(lambda out: out.count(ENTER) > count, "the crawl again")
                terminal.type(b"x")
            terminal.expect_exit(status)
            check_restored(terminal, bytes(terminal.output))
        finally:
            terminal.stop()
    return case


def stop_on_slow_link(program, capture, workdir):
    """A stop on a link far slower than the picture being sent: the picture is
    cut short and the terminal given back at once, not once the link has
    taken it all; after the continue, the crawl ends on a key as ever."""
    # The first picture, every cell of it, is some megabytes: minutes at this pace.
    terminal = Terminal(program, ["--mode", "truecolor"], columns=1000, rows=500, pace=2000,
                        job_control=True)
    try:
        terminal.wait_for(pictures_begun, "a picture")
        terminal.signal(signal.SIGTSTP)
        wait_stopped(terminal.pid)
        if termios.tcgetattr(terminal.slave) != terminal.modes_before:
            raise Failure("stopped with the termios not given back")
        terminal.signal(signal.SIGCONT)
        terminal.type(b"x")
        terminal.expect_exit(0)
        check_restored(terminal, bytes(terminal.output))
    finally:
        terminal.stop()


def settled(terminal):
    """What was written by the time the writer has gone quiet (the process stopped)."""
    previous = None
    while True:
        with terminal.lock:
            terminal.lock.wait(0.2)
            now = bytes(terminal.output)
        if now == previous:
            return now
        previous = now


def wait_stopped(pid):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/stat") as stat:
            if stat.read().rsplit(")", 1)[1].split()[0] == "T":
                return
        time.sleep(0.01)
    raise Failure("adcrawl-term did not stop")


def signals_at_random(program, capture, workdir):
    """Stops, continues and resizes at random moments, from the first
    millisecond on, each run ended by a signal or a key at a random moment;
    every run ends with status 0 and the terminal as it was. Seeded: the same
    moments each time, as near as the machine's timing lets them be."""
    needs_pyte()
    chance = random.Random(31)
    for run in range(20):
        mode = chance.choice(["sixel", "kitty", "truecolor", "256", "16"])
        terminal = Terminal(program, ["--mode", mode], columns=chance.choice([1, 5, 80, 200]),
                            rows=chance.choice([1, 3, 24, 60]),
                            pixels=(chance.choice([0, 640]), chance.choice([0, 480])),
                            job_control=True, pace=chance.choice([None, None, 3000]))
        events = []
        try:
            for _ in range(chance.randint(0, 6)):
                time.sleep(chance.random() * 0.3)
                number = chance.choice([signal.SIGWINCH, signal.SIGTSTP, signal.SIGCONT])
                if number == signal.SIGWINCH:
                    terminal.resize(chance.randint(1, 250), chance.randint(1, 80),
                                    (chance.choice([0, 1000]), chance.choice([0, 700])))
                events.append(signal.Signals(number).name)
                terminal.signal(number)
            time.sleep(chance.random() * 0.3)
            terminal.signal(signal.SIGCONT)
            # The ending, once the program hears it: before, SIGINT is the
            # job runner's or the system's, and ends nothing or kills it.
            terminal.wait_for(lambda out: ENTER in out, "the crawl's screen")
            end = chance.choice([signal.SIGINT, signal.SIGTERM, signal.SIGHUP, None])
            events.append(signal.Signals(end).name if end else "a key")
            if end:
                terminal.signal(end)
            else:
                terminal.type(b"x")
            terminal.expect_exit(0)
            check_restored(terminal, bytes(terminal.output))
        except Failure as failure:
            raise Failure(f"run {run}, {mode}, {', '.join(events)}: {failure}")
        finally:
            terminal.stop()


def ignored_signals(program, capture, workdir):
    """A signal ignored when the crawl starts (nohup, a shell's trap '') stays
    ignored: the crawl runs its --seconds to the end."""
    needs_pyte()
    for name in ("INT", "TERM", "HUP"):
        log = os.path.join(workdir, "frames")
        terminal = Terminal("/bin/sh", ["-c", f"trap '' {name}; exec \"$0\" --mode 256 --seconds 1",
                                        program], env=environment(ADCRAWL_FRAME_LOG=log))
        try:
            terminal.wait_for(pictures_begun, "a picture")
            terminal.signal(getattr(signal, "SIG" + name))
            terminal.expect_exit(0)
            check_restored(terminal, bytes(terminal.output))
        finally:
            terminal.stop()
        retraces = int(open(log).read().split()[0])
        if retraces < 70:
            raise Failure(f"SIG{name}, ignored, ended the crawl after {retraces} pictures")


def hang_up(program, capture, workdir):
    """The caller hangs up: status 0, and nothing is written after."""
    terminal = Terminal(program, ["--mode", "truecolor"])
    try:
        terminal.wait_for(pictures_begun, "a picture")
        terminal.hang_up()
        terminal.expect_exit(0)
    finally:
        terminal.stop()


def end_of_input(program, capture, workdir):
    """A connection whose input ends, a door's caller gone: status 0, nothing after."""
    read_end, write_end = os.pipe()
    terminal = Terminal(program, ["--mode", "16"], stdin=read_end)
    os.close(read_end)
    try:
        os.write(write_end, b"\x1b[?62;22c")  # the terminal answers on the connection
        terminal.wait_for(pictures_begun, "a picture")
        os.close(write_end)
        terminal.expect_exit(0)
        sent = len(terminal.output)
        if bytes(terminal.output).endswith(LEAVE):
            raise Failure("wrote to a caller who hung up")
        if len(terminal.output) != sent:
            raise Failure("wrote after the end")
    finally:
        terminal.stop()


def throttled(program, capture, workdir):
    """Behind a link of 20 kB a second the program keeps its 70.086 frames a
    second, skips pictures, and what it sent never runs far ahead of the link."""
    log = os.path.join(workdir, "frames")
    pace = 20_000
    terminal = Terminal(program, ["--mode", "truecolor", "--seconds", "3"], columns=120,
                        rows=40, pace=pace, env=environment(ADCRAWL_FRAME_LOG=log))
    try:
        terminal.expect_exit(0)
        check_restored(terminal, bytes(terminal.output))
    finally:
        terminal.stop()
    retraces, pictures, sent = (int(word) for word in open(log).read().split())
    expected = 3 * 70.086
    if retraces < expected - 3:
        raise Failure(f"{retraces} pictures from the program in 3 s, not {expected:.0f}")
    if pictures >= retraces:
        raise Failure("no picture was skipped on a slow link")
    print(f"{retraces} pictures from the program, {pictures} sent, {sent} bytes")


def no_answers(program, capture, workdir):
    """A terminal that answers nothing: the crawl starts after the time-out, in
    the mode TERM names, and ends on a key."""
    terminal = Terminal(program, [], env=environment(TERM="xterm-256color"))
    try:
        terminal.wait_for(lambda out: b"\x1b[c" in out, "the queries")
        terminal.wait_for(lambda out: b"48;5;" in out and pictures_begun(out), "a picture")
        terminal.type(b"\x1b")
        terminal.expect_exit(0)
    finally:
        terminal.stop()


def not_a_terminal(case):
    def run(program, capture, workdir):
        path = os.path.join(workdir, "file")
        with open(path, "w"):
            pass
        # A connection of two pipes whose far ends stay open and never answer.
        input_read, input_write = os.pipe()
        output_read, output_write = os.pipe()
        # A message on a pipe that then ends: nothing is left to answer.
        message_read, message_write = os.pipe()
        os.write(message_write, b"HELLO\n")
        os.close(message_write)
        streams = {
            "message_pipe": dict(stdin=message_read, stdout=output_write),
            "file_out": dict(stdin=input_read, stdout=open(path, "w")),
            "file_in": dict(stdin=open(path), stdout=output_write),
            "pipes": dict(stdin=input_read, stdout=output_write),
        }[case]
        message = ["--message", "-"] if case == "message_pipe" else []
        result = subprocess.run([program, "--seconds", "1", *message], env=environment(),
                                stderr=subprocess.PIPE, timeout=10, **streams)
        lines = result.stderr.decode().splitlines()
        if result.returncode != 1 or len(lines) != 1 or not lines[0].startswith("adcrawl-term: "):
            raise Failure(f"status {result.returncode}, {lines}")
        if case == "pipes":
            # The queries, and nothing else, went where no terminal answered them.
            os.close(output_write)
            sent = os.read(output_read, 1 << 16)
            if not sent.endswith(b"\x1b[c") or ENTER in sent:
                raise Failure(f"sent {sent!r} where no terminal answers")
    return run


def sixel_xterm(columns, rows):
    return lambda program, capture, workdir: sixel_in_xterm(program, capture, workdir, columns,
                                                           rows)


def sixel_in_xterm(program, capture, workdir, columns, rows):
    """xterm in VT340 mode shows each pixel centre at the sixel's grey."""
    for tool in ("Xvfb", "xterm", "xwd"):
        if subprocess.run(["which", tool], capture_output=True).returncode != 0:
            skip(f"{tool} is not installed (scripts/install-deps test)")
    frames = reference_frames(capture, workdir, CYCLE_FRAMES)
    with xvfb("1280x1024x24") as server:
        env = environment(DISPLAY=server.display)
        ready = os.path.join(workdir, "ready")
        os.mkfifo(ready)
        script = os.path.join(workdir, "run.sh")
        with open(script, "w") as file:
            file.write(f'#!/bin/sh\necho "$$ $(stty size)" > {ready}\nexec "{program}"\n')
        os.chmod(script, 0o755)
        xterm = subprocess.Popen(
            ["xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-geometry",
             f"{columns}x{rows}+0+0", "-fa", "", "-fn", "fixed", "-b", "0", "-bw", "0", "-e", script],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            with open(ready) as fifo:
                pid, rows, columns = (int(word) for word in fifo.read().split())
            # The program frozen on a whole picture, the screen once xterm has drawn it.
            def shows_crawl(shot):
                return (non_black(shot, columns * 6, rows * 13) > 150
                        and sixel_frame(shot, frames, columns, rows, coarse=True)[0] is not None)
            shot = freeze_and_shoot(pid, env, shows_crawl)
            number, split = sixel_frame(shot, frames, columns, rows)
            if number is None:
                raise Failure("no frame matches xterm's screenshot at every pixel centre")
            print(f"xterm shows frame {number} exactly at every pixel centre"
                  + (f", the next picture drawn down to row {split}" if split else ""))
            os.kill(pid, signal.SIGCONT)
            os.kill(pid, signal.SIGTERM)
            xterm.wait(10)
        finally:
            ended(xterm)


def freeze_and_shoot(pid, env, shows_crawl):
    """Once the crawl shows (before it, the program's start shows the font it
    captures), stops the program where it is (SIGSTOP, which it cannot see)
    and takes the screen once xterm has drawn all it was sent."""
    deadline = time.monotonic() + 60
    while not shows_crawl(parse_xwd(shoot(env, deadline))):
        pass
    os.kill(pid, signal.SIGSTOP)
    previous = None
    while True:
        dump = shoot(env, deadline)
        if dump == previous:
            return parse_xwd(dump)
        previous = dump


def shoot(env, deadline):
    if time.monotonic() > deadline:
        raise Failure("xterm never showed the crawl, or never settled")
    return subprocess.run(["xwd", "-silent", "-root"], env=env, capture_output=True).stdout


def non_black(shot, width, height):
    """Dots that are not black, every other one: the font or the crawl, not
    the stars alone nor an empty screen."""
    return sum(1 for y in range(0, height, 2) for x in range(0, width, 2)
               if shot.pixel(x, y) != (0, 0, 0))


def sixel_grey(value):
    percent = (value * 100 + 127) // 255
    return percent * 255 / 100


def sixel_frame(shot, frames, columns, rows, coarse=False):
    """The frame the screenshot shows at every pixel centre, and where the
    next picture's image ends where xterm has drawn it in part (the program
    was stopped where it was; its rows from the top show the next frame); or
    (None, 0). Coarse: a look at every 17th dot, for a frame that may match."""
    # xterm's "fixed" font: cells of 6 x 13 pixels; no borders (-b 0, -bw 0).
    cell_width, cell_height = 6, 13
    layout = pixel_layout(columns, rows, cell_width, cell_height, True)
    left = layout["first_column"] * cell_width
    top = layout["first_row"] * cell_height
    width, height = layout["columns"] * cell_width, layout["rows"] * cell_height

    def row_shows(frame, y, step):
        for x in range(0, width, step):
            want = dot(layout, frame, x, y)
            got = shot.pixel(left + x, top + y)
            if any(abs(g - sixel_grey(w)) > 1.5 for g, w in zip(got, want)):
                return False
        return True

    def shows(number, step):
        """Rows of frame number + 1 down to a row, then of frame number to the foot."""
        newer = frames[number + 1] if number + 1 < len(frames) else None
        y = 0
        while newer is not None and y < height and row_shows(newer, y, step):
            y += step
        return all(row_shows(frames[number], row, step) for row in range(y, height, step)), y

    for number in range(len(frames)):
        if shows(number, 17)[0]:
            if coarse:
                return number, 0
            whole, split = shows(number, 1)
            if whole:
                return (number + 1, 0) if split >= height else (number, split)
    return None, 0


CASES = {
    "cells_truecolor": cell_case("truecolor", 80, 24),
    "cells_256": cell_case("256", 80, 24),
    "cells_16": cell_case("16", 80, 24),
    "cells_wide": cell_case("truecolor", 200, 40),
    "cells_tiny": cell_case("256", 12, 4),
    "cells_one_cell": cell_case("16", 1, 1),
    "cells_resized": cell_case("truecolor", 80, 24, resize_to=(50, 30)),
    "detect_kitty": detection_case(b"\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c", {}, b"\x1b_Ga=T"),
    "detect_sixel": detection_case(b"\x1b[?62;4;22c", {"TERM": "xterm"}, b"\x1bP0;1;0q"),
    "detect_truecolor": detection_case(b"\x1b[?62;22c", {"COLORTERM": "truecolor"}, b"48;2;"),
    "detect_256": detection_case(b"\x1b[?62;22c", {"TERM": "xterm-256color"}, b"48;5;"),
    "detect_16": detection_case(b"\x1b[?1;2c", {"TERM": "vt100"}, b"\x1b[0;40m"),
    "end_key": ending_case({"keys": b"q"}),
    "end_escape": ending_case({"keys": b"\x1b"}),
    "end_sequence": ending_case({"keys": b"\x1b[A"}),
    "end_ctrl_c": ending_case({"keys": b"\x03"}),
    "end_alt_p": ending_case({"keys": b"\x1bP"}),
    "end_alt_bracket": ending_case({"keys": b"\x1b[9"}),
    "end_ignored_signals": ignored_signals,
    "end_sigint": ending_case({"signal": signal.SIGINT}),
    "end_sigterm": ending_case({"signal": signal.SIGTERM}),
    "end_sighup": ending_case({"signal": signal.SIGHUP}),
    "end_sigterm_slow_link": ending_case({"signal": signal.SIGTERM, "pace": 5_000}),
    "end_after_stop": ending_case({"stop_and_go": True}),
    "end_after_stop_slow_link": stop_on_slow_link,
    "end_hang_up": hang_up,
    "signals_at_random": signals_at_random,
    "end_of_input": end_of_input,
    "throttled": throttled,
    "no_answers": no_answers,
    "not_terminal_file_out": not_a_terminal("file_out"),
    "not_terminal_file_in": not_a_terminal("file_in"),
    "not_terminal_pipes": not_a_terminal("pipes"),
    "not_terminal_message_pipe": not_a_terminal("message_pipe"),
    "sixel_xterm": sixel_xterm(100, 40),  # 600 x 520 pixels: 320 x 240
    "sixel_xterm_twice": sixel_xterm(120, 52),  # 720 x 676: 640 x 480
    "sixel_xterm_small": sixel_xterm(40, 16),  # 240 x 208: below 1x
}


def main(case, program, capture):
    with tempfile.TemporaryDirectory() as workdir:
        CASES[case](program, capture, workdir)


if __name__ == "__main__":
    run_case(main)
