#!/usr/bin/env python3
"""Checks adcrawl as a user meets it once installed: the tree `cmake --install`
writes, the validators on its files, the .deb CPack writes and the programs
running from both. Usage: install_test.py CASE --build DIR --work DIR ...

The cases "stage" and "package" install into WORK/root and build the .deb into
WORK/package; the other cases read what they left there."""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hosts", "window"))
import unattended_test  # noqa: E402
import window_test  # noqa: E402
from window_harness.cases import Tools  # noqa: E402
from window_harness.servers import SCREEN_24, xvfb  # noqa: E402

PREFIX = "usr"
# What dpkg-shlibdeps should find: the C and C++ runtimes, zlib (the capture
# tool's PNGs), SDL2, libX11 and libwayland-client (the window's own look at a
# compositor and its shared memory there).
EXPECTED_DEPENDS = {"libc6", "libgcc-s1", "libstdc++6", "zlib1g", "libsdl2-2.0-0", "libx11-6",
                    "libwayland-client0"}
LONG_OPTION = re.compile(r"(?<![\w-])--[a-z][a-z0-9-]*")
SHORT_OPTION = re.compile(r"(?<![\w-])-[A-Za-z](?![\w-])")


class Failure(Exception):
    pass


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)
    if result.returncode != 0:
        raise Failure(f"{' '.join(command)}: status {result.returncode}\n"
                      f"{result.stdout}{result.stderr}")
    return result


class Layout:
    def __init__(self, args):
        self.args = args
        self.root = os.path.join(args.work, "root")
        self.usr = os.path.join(self.root, PREFIX)
        self.package_dir = os.path.join(args.work, "package")
        self.extracted = os.path.join(self.package_dir, "root")

    def deb(self):
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        path = os.path.join(self.package_dir, f"adcrawl_{self.args.version}_{arch}.deb")
        if not os.path.isfile(path):
            raise Failure(f"no {os.path.basename(path)} in {self.package_dir}: "
                          f"{sorted(os.listdir(self.package_dir))}")
        return path

    def installed(self, *parts):
        return os.path.join(self.usr, *parts)


def expected_files(args):
    """(mode, path) for every file, from the committed list, with the prefix."""
    entries = set()
    with open(args.expected) as listing:
        for line in listing:
            if line.strip() and not line.startswith("#"):
                mode, path = line.split()
                entries.add((int(mode, 8), os.path.join(PREFIX, path)))
    return entries


def tree_files(top):
    """(mode, path) of every file under top; every folder must be open to all."""
    entries = set()
    for folder, _, names in os.walk(top):
        mode = os.lstat(folder).st_mode & 0o7777
        if folder != top and mode != 0o755:
            raise Failure(f"{os.path.relpath(folder, top)} has mode {mode:o}")
        for name in names:
            path = os.path.join(folder, name)
            entries.add((os.lstat(path).st_mode & 0o7777, os.path.relpath(path, top)))
    return entries


def compare_files(found, wanted, where):
    if found != wanted:
        lines = [f"  unexpected {mode:o} {path}" for mode, path in sorted(found - wanted)]
        lines += [f"  missing    {mode:o} {path}" for mode, path in sorted(wanted - found)]
        raise Failure(f"{where} differs from the expected files:\n" + "\n".join(lines))
    print(f"{where}: {len(found)} files as expected")


def case_stage(layout):
    shutil.rmtree(layout.root, ignore_errors=True)
    env = dict(os.environ, DESTDIR=layout.root)
    run(["cmake", "--install", layout.args.build, "--prefix", "/" + PREFIX], env=env)


def case_package(layout):
    # A strict umask of the one who builds the package must not reach its folders.
    os.umask(0o077)
    shutil.rmtree(layout.package_dir, ignore_errors=True)
    os.makedirs(layout.package_dir)
    run(["cpack", "-G", "DEB", "--config", os.path.join(layout.args.build, "CPackConfig.cmake"),
         "-B", layout.package_dir])
    run(["dpkg-deb", "-x", layout.deb(), layout.extracted])


def case_files(layout):
    compare_files(tree_files(layout.root), expected_files(layout.args), "the installed tree")


def manual_pages(layout):
    return [layout.installed("share", "man", "man6", "adcrawl.6.gz"),
            layout.installed("share", "man", "man1", "adcrawl-capture.1.gz"),
            layout.installed("share", "man", "man1", "adcrawl-term.1.gz")]


def case_manual_pages(layout):
    for page in manual_pages(layout):
        result = run(["man", "--warnings", "-l", page])
        if result.stderr or not result.stdout:
            raise Failure(f"man --warnings -l {page}:\n{result.stderr}")
        print(f"{os.path.basename(page)}: {len(result.stdout.splitlines())} lines, no warnings")


def desktop_entry(layout):
    folder = layout.installed("share", "applications")
    (name,) = os.listdir(folder)
    return os.path.join(folder, name)


def case_desktop_entry(layout):
    path = desktop_entry(layout)
    result = run(["desktop-file-validate", path])
    if result.stdout or result.stderr:
        raise Failure(f"desktop-file-validate {path}:\n{result.stdout}{result.stderr}")
    print(f"{os.path.basename(path)} is valid")


def png_header(path):
    """Width, height and colour type of a PNG file."""
    with open(path, "rb") as png:
        start = png.read(26)
    if start[:8] != b"\x89PNG\r\n\x1a\n" or start[12:16] != b"IHDR":
        raise Failure(f"{path} is not a PNG file")
    width, height = struct.unpack(">II", start[16:24])
    return width, height, start[25]


def case_icons(layout):
    """Each hicolor icon is as large as its folder says, and the menu entry and
    the AppStream file name it."""
    top = layout.installed("share", "icons", "hicolor")
    names = set()
    for size in sorted(os.listdir(top)):
        folder = os.path.join(top, size, "apps")
        for name in os.listdir(folder):
            width, height, colour_type = png_header(os.path.join(folder, name))
            if f"{width}x{height}" != size or colour_type != 6:
                raise Failure(f"{size}/apps/{name} is {width} x {height}, colour type {colour_type}")
            names.add(os.path.splitext(name)[0])
    with open(desktop_entry(layout)) as entry:
        named = set(re.findall(r"^Icon=(.*)$", entry.read(), re.M))
    folder = layout.installed("share", "metainfo")
    for metainfo in os.listdir(folder):
        with open(os.path.join(folder, metainfo)) as xml:
            named |= set(re.findall(r'<icon type="stock">([^<]*)</icon>', xml.read()))
    if named != names:
        raise Failure(f"the icons are {sorted(names)}, the menu entry and AppStream name {named}")
    print(f"icons {sorted(names)} in {', '.join(sorted(os.listdir(top)))}")


def case_metainfo(layout):
    folder = layout.installed("share", "metainfo")
    for name in os.listdir(folder):
        result = run(["appstreamcli", "validate", "--no-net", "--strict", "--pedantic",
                      os.path.join(folder, name)])
        print(f"{name}: {result.stdout.strip()}")


def help_options(program):
    return set(LONG_OPTION.findall(run([program, "--help"]).stdout))


def manual_options(page, paragraphs=False):
    """The long options the OPTIONS section of a manual page describes; with
    `paragraphs`, those that begin a tagged paragraph (the line after .TP)."""
    text = run(["zcat", page]).stdout.replace("\\-", "-")
    match = re.search(r"^\.SH OPTIONS$(.*?)(?=^\.SH )", text, re.M | re.S)
    if not match:
        raise Failure(f"{page} has no OPTIONS section")
    section = match.group(1)
    if paragraphs:
        section = "\n".join(re.findall(r"^\.TP\n(.*)$", section, re.M))
    return set(LONG_OPTION.findall(section))


# Runs the completion function as bash would for "$2 $3 ...<TAB>", the last
# word being completed; compopt only works inside real completion.
COMPLETE = """
source /usr/share/bash-completion/bash_completion
source "$1"
compopt() { :; }
registered=$(complete -p "$2")
function=${registered##*-F }
words=("${@:2}")
COMP_WORDS=("${words[@]}") COMP_CWORD=$((${#words[@]} - 1))
COMP_LINE="${words[*]}" COMP_POINT=${#COMP_LINE}
"${function%% *}" "$2" "${words[-1]}" "${words[-2]}"
printf '%s\\n' "${COMPREPLY[@]}"
"""


def completed_options(layout, program, word, option=LONG_OPTION, before=()):
    """What bash completion offers for `program before... word`, with the
    installed script."""
    script = layout.installed("share", "bash-completion", "completions", program)
    offered = run(["bash", "-c", COMPLETE, "bash", script, program, *before, word]).stdout
    return set(option.findall(offered))


def compare_options(what, found, wanted):
    if found != wanted:
        raise Failure(f"{what}: missing {sorted(wanted - found)}, "
                      f"not in --help {sorted(found - wanted)}")


SINGLE_DASH_OPTION = re.compile(r"(?<![\w-])-[a-z][a-z0-9-]+")


def case_options(layout):
    """The manual pages and the completion offer exactly what --help lists:
    the long options, the letters, and the single-dash names."""
    for program, page in zip(("adcrawl", "adcrawl-capture", "adcrawl-term"), manual_pages(layout)):
        binary = layout.installed("bin", program)
        help_text = run([binary, "--help"]).stdout
        listed = set(LONG_OPTION.findall(help_text))
        name = os.path.basename(page)[:-len(".gz")]
        compare_options(name, manual_options(page), listed)
        compare_options(f"{name}'s paragraphs", manual_options(page, True), listed)
        compare_options(f"{program}'s completion", completed_options(layout, program, "--"), listed)
        for option in (SHORT_OPTION, SINGLE_DASH_OPTION):
            compare_options(f"{program}'s completion of -",
                            completed_options(layout, program, "-", option),
                            set(option.findall(help_text)))
        print(f"{program}: {' '.join(sorted(listed))} in --help, the manual and completion")
    if completed_options(layout, "adcrawl-capture", "--gif-s") != {"--gif-step"}:
        raise Failure("completion does not narrow to the option being typed")
    if completed_options(layout, "adcrawl", "-wi", SINGLE_DASH_OPTION) != {"-window-id"}:
        raise Failure("completion does not offer adcrawl's single-dash names")
    # After "--" the words are the program's, or refused: no option is offered.
    for program, before in (("adcrawl", ("--",)), ("adcrawl", ("-root", "--", "x")),
                            ("adcrawl-capture", ("--",)), ("adcrawl-term", ("--",))):
        for option in (LONG_OPTION, SHORT_OPTION, SINGLE_DASH_OPTION):
            offered = completed_options(layout, program, "-", option, before)
            if offered:
                raise Failure(f"completion offers {sorted(offered)} after {' '.join(before)}")
    if completed_options(layout, "adcrawl", "--f", before=("x", "-root")) != {"--fullscreen"}:
        raise Failure("completion offers no option after a plain word")


def case_window(layout):
    """What the desktop entry starts, from the installed tree: the crawl in a
    window with the crawl icon, ended by a key."""
    with open(desktop_entry(layout)) as entry:
        command, *arguments = re.search(r"^Exec=(.*)$", entry.read(), re.M).group(1).split()
    adcrawl = layout.installed("bin", command)
    tools = Tools(adcrawl, layout.args.capture, layout.args.icon_pixels)
    with tempfile.TemporaryDirectory() as workdir, xvfb(SCREEN_24) as server:
        started = window_test.Run(adcrawl, server, arguments, workdir)
        try:
            started.wait_for_frames(20)
            window_test.check_icon(started, tools, workdir)
            window_test.press_key(started)
            started.expect_exit(0, None)
        finally:
            started.stop()


def case_screensaver(layout):
    """xscreensaver's settings name the installed program and the option it
    hands a window over with, and the installed program draws in that window."""
    settings = layout.installed("share", "xscreensaver", "config", "adcrawl.xml")
    root = xml.etree.ElementTree.parse(settings).getroot()
    arguments = [command.get("arg") for command in root.iter("command")]
    if root.tag != "screensaver" or root.get("name") != "adcrawl" or arguments != ["--root"]:
        raise Failure(f"{settings} names {root.get('name')!r} with {arguments}")
    if not root.findtext("_description", "").strip():
        raise Failure(f"{settings} has no description")
    with tempfile.TemporaryDirectory() as workdir:
        handed_over = unattended_test.handed_over(lambda window: arguments,
                                                  lambda window: hex(window))
        handed_over(Tools(layout.installed("bin", "adcrawl"), layout.args.capture,
                          layout.args.icon_pixels), workdir)


def control_field(layout, name):
    info = run(["dpkg-deb", "--field", layout.deb(), name]).stdout
    return " ".join(info.split())


def case_deb_contents(layout):
    info = run(["dpkg-deb", "--info", layout.deb()]).stdout
    print(info)
    for field, wanted in [("Package", "adcrawl"), ("Version", layout.args.version),
                          ("Section", "graphics"), ("Priority", "optional")]:
        if control_field(layout, field) != wanted:
            raise Failure(f"{field}: {control_field(layout, field)!r}, wanted {wanted!r}")
    for field in ["Maintainer", "Description"]:
        if not control_field(layout, field):
            raise Failure(f"{field} is empty")
    depends = {entry.split()[0] for entry in control_field(layout, "Depends").split(",")}
    # A sanitizer build links its runtimes and what they pull in as well.
    extra = set() if layout.args.sanitized else depends - EXPECTED_DEPENDS
    if extra or not EXPECTED_DEPENDS <= depends:
        raise Failure(f"Depends: {sorted(depends)}, wanted {sorted(EXPECTED_DEPENDS)}")
    compare_files(tree_files(layout.extracted), expected_files(layout.args), "the package")


def case_deb_programs(layout):
    """The packaged adcrawl-capture runs from the unpacked tree and exports what
    the built one does."""
    capture = os.path.join(layout.extracted, PREFIX, "bin", "adcrawl-capture")
    version = run([capture, "--version"]).stdout
    if version != f"adcrawl-capture {layout.args.version}\n":
        raise Failure(f"--version printed {version!r}")
    with tempfile.TemporaryDirectory() as workdir:
        packaged, built = (os.path.join(workdir, name) for name in ("packaged.png", "built.png"))
        run([capture, "--frames", "1", "--still", packaged])
        run([layout.args.capture, "--frames", "1", "--still", built])
        if png_header(packaged)[:2] != (320, 200):
            raise Failure("the packaged tool's export is not a 320 x 200 PNG")
        with open(packaged, "rb") as first, open(built, "rb") as second:
            if first.read() != second.read():
                raise Failure("the packaged tool's export differs from the built tool's")
    print(f"{version.strip()}: frame 0 as the built tool writes it")


def case_deb_lintian(layout):
    # Its tags come on standard output; standard error has only its notes (as root, say).
    result = run(["lintian", "--fail-on", "none", "--tag-display-limit", "0", layout.deb()])
    if result.stdout:
        raise Failure(f"lintian reported:\n{result.stdout}")
    print(f"lintian: nothing to report on {os.path.basename(layout.deb())}")


CASES = {name[len("case_"):]: function for name, function in globals().items()
         if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--build", required=True, help="the configured build tree")
    parser.add_argument("--work", required=True, help="where to install and package")
    parser.add_argument("--version", required=True)
    parser.add_argument("--expected", required=True, help="the expected file list")
    parser.add_argument("--capture", required=True, help="the built adcrawl-capture")
    parser.add_argument("--icon-pixels", required=True, help="the window tests' icon helper")
    parser.add_argument("--sanitized", action="store_true")
    args = parser.parse_args()
    CASES[args.case](Layout(args))


if __name__ == "__main__":
    try:
        main()
    except (Failure, window_test.Failure) as failure:
        print(f"FAILED: {failure}")
        sys.exit(1)
