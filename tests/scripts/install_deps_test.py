#!/usr/bin/env python3
"""Runs scripts/install-deps against stand-ins for dpkg-query, apt-get, sudo and
id on a PATH of their own, and checks what it asks apt-get to install and how it
ends. Usage: install_deps_test.py CASE SOURCE_DIR.

A case either gives its own package lists or reads the project's; the script
runs from a copy beside the lists, as it finds them next to itself."""

import dataclasses
import os
import shutil
import subprocess
import sys
import tempfile

# The stand-ins log their arguments, one call a line, to $LOG's folder; which
# packages count as installed, who runs it and whether apt-get fails are files
# beside them, so the environment holds nothing a user's shell lacks but PATH.
STUB = """#!/bin/sh
here=$(dirname "$0")
echo "$(basename "$0") $*" >>"$here/calls"
case $(basename "$0") in
  dpkg-query)
    for package; do :; done
    grep -qx "$package" "$here/installed" && printf 'installed' && exit 0
    printf 'not-installed'; exit 1 ;;
  id) cat "$here/uid" ;;
  sudo) exec env -i PATH="$PATH" "$@" ;;  # as sudo, with an environment of its own
  apt-get)
    if [ "$1 $2" = "install -s" ]; then  # a plan: each package, and one it needs
      shift 2
      for package; do
        case $package in -*) ;; *) echo "Inst $package"; echo "Inst $package-data" ;; esac
      done
      exit 0
    fi
    [ "$1" != install ] || echo "$DEBIAN_FRONTEND" >>"$here/frontend"
    [ "$1" != install ] || [ ! -e "$here/apt-fails" ] || { echo "E: no such package" >&2; exit 100; }
    echo "apt-get's own output" ;;
esac
"""
REAL_TOOLS = ("dirname", "grep", "cat", "basename", "sh", "env", "mkdir", "tail", "sed")
APT_INSTALL = "apt-get install -y -q -o Dpkg::Use-Pty=0 --no-install-recommends --no-remove"
APT_PLAN = "apt-get install -s --no-install-recommends --no-remove"


@dataclasses.dataclass
class Case:
    purposes: list
    lists: dict = None  # purpose -> text; None: the project's own lists
    installed: tuple = ()
    commands: tuple = ()  # commands the machine has (node, npm, ...)
    uid: int = 0
    missing_tools: tuple = ()  # of apt-get and sudo
    apt_fails: bool = False
    status: int = 0
    install: tuple = None  # packages apt-get installs; None: no apt-get install
    says: str = ""  # text on standard error
    prints: str = ""  # text on standard output, which is empty otherwise


LISTS = {
    "run": "# building\ncmake\nmake\n",
    "web": "cmake\nemscripten\n",
    "test": "@run\n@web\nnodejs node\nnpm npm\nxvfb\n",
}

CASES = {
    "all_installed": Case(["test"], LISTS, installed=("cmake", "make", "emscripten", "xvfb"),
                          commands=("node", "npm")),
    "missing_installed": Case(["run"], LISTS, installed=("make",), install=("cmake",),
                              says="run: 2 packages, 1 missing\ninstall-deps: installing 1 of the "
                              "lists' packages and 1 they need, 2 in all"),
    # Each package once, in the order the lists name them, includes first.
    "includes_once": Case(["test", "run"], LISTS,
                          install=("cmake", "make", "emscripten", "nodejs", "npm", "xvfb")),
    # A machine with its own Node.js and npm keeps them; Debian's Node.js
    # without npm gets Debian's npm; neither command gets both.
    "own_node_kept": Case(["test"], LISTS, commands=("node", "npm"),
                          install=("cmake", "make", "emscripten", "xvfb")),
    "npm_missing": Case(["test"], LISTS, installed=("cmake", "make", "emscripten", "xvfb"),
                        commands=("node",), install=("npm",)),
    "default_purpose_is_test": Case([], LISTS, installed=("cmake", "make", "emscripten"),
                                    commands=("node", "npm"), install=("xvfb",)),
    "as_user_through_sudo": Case(["run"], LISTS, uid=1000, install=("cmake", "make")),
    "no_sudo": Case(["run"], LISTS, uid=1000, missing_tools=("sudo",), status=1,
                    says="sudo not found; install these Debian packages (or your system's "
                    "equivalents) and try again: cmake make"),
    "no_apt_get": Case(["test"], LISTS, missing_tools=("apt-get",), commands=("node",),
                       installed=("cmake",), status=1,
                       says="apt-get not found; install these Debian packages (or your "
                       "system's equivalents) and try again: make emscripten npm xvfb"),
    "apt_get_fails": Case(["run"], LISTS, apt_fails=True, status=1, install=("cmake", "make"),
                          says="install-deps: apt-get could not install: cmake make"),
    "unknown_purpose": Case(["run", "nope"], LISTS, status=2,
                            says="install-deps: no package list for 'nope'"),
    "unknown_include": Case(["run"], {"run": "@nope\n"}, status=2,
                            says="install-deps: no package list for 'nope'"),
    "line_of_three_words": Case(["run"], {"run": "cmake\nnpm npm extra\n"}, status=2,
                                says="more than a package and a command: npm npm extra"),
    "help": Case(["--help", "nope"], LISTS, prints="Purposes: run test web\n"),
    # The project's lists on a fresh Debian 12: npm comes with the tests.
    "project_fresh_machine": Case(["test"], says="install-deps: installing "),
    "project_machine_with_node": Case(["test"], commands=("node", "npm")),
}
PROJECT_FRESH_WANTS = {"nodejs", "npm", "chromium", "emscripten", "g++", "xvfb", "lintian"}


class Failure(Exception):
    pass


def make_tools(folder, case):
    os.makedirs(folder)
    for name in ("dpkg-query", "apt-get", "sudo", "id") + case.commands:
        if name in case.missing_tools:
            continue
        path = os.path.join(folder, name)
        with open(path, "w") as stub:
            stub.write(STUB)
        os.chmod(path, 0o755)
    for name in REAL_TOOLS:
        os.symlink(shutil.which(name), os.path.join(folder, name))
    with open(os.path.join(folder, "installed"), "w") as installed:
        installed.write("".join(package + "\n" for package in case.installed))
    with open(os.path.join(folder, "uid"), "w") as uid:
        uid.write(f"{case.uid}\n")
    if case.apt_fails:
        open(os.path.join(folder, "apt-fails"), "w").close()


def make_scripts(folder, case, source):
    lists = os.path.join(folder, "packages")
    if case.lists is None:
        shutil.copytree(os.path.join(source, "scripts", "packages"), lists)
    else:
        os.makedirs(lists)
        for purpose, text in case.lists.items():
            with open(os.path.join(lists, purpose + ".txt"), "w") as listing:
                listing.write(text)
    script = os.path.join(folder, "install-deps")
    shutil.copy(os.path.join(source, "scripts", "install-deps"), script)
    return script


def installed_by(calls):
    """The packages of the one apt-get install, after an apt-get update."""
    calls = [call for call in calls
             if call.startswith("apt-get") and not call.startswith(APT_PLAN)]
    installs = [call for call in calls if call.startswith(APT_INSTALL)]
    if not installs:
        if calls:
            raise Failure(f"apt-get called without an install: {calls}")
        return None
    if len(installs) != 1:
        raise Failure(f"more than one apt-get install: {installs}")
    position = calls.index(installs[0])
    if position == 0 or not calls[position - 1].startswith("apt-get update"):
        raise Failure(f"apt-get install without an update first: {calls}")
    return tuple(installs[0][len(APT_INSTALL):].split())


def run_case(name, source):
    case = CASES[name]
    with tempfile.TemporaryDirectory() as work:
        tools = os.path.join(work, "bin")
        make_tools(tools, case)
        script = make_scripts(os.path.join(work, "scripts"), case, source)
        bash = shutil.which("bash")
        result = subprocess.run([bash, script] + case.purposes, capture_output=True, text=True,
                                env={"PATH": tools, "LC_ALL": "C"}, timeout=60)
        calls_path = os.path.join(tools, "calls")
        calls = open(calls_path).read().splitlines() if os.path.exists(calls_path) else []
        frontend_path = os.path.join(tools, "frontend")
        frontend = (open(frontend_path).read().splitlines() if os.path.exists(frontend_path)
                    else [])
        log_path = os.path.join(work, "build", "install-deps.log")
        log = open(log_path).read() if os.path.exists(log_path) else ""
    problems = []
    if result.returncode != case.status:
        problems.append(f"status {result.returncode}, not {case.status}")
    if (case.prints not in result.stdout) if case.prints else result.stdout:
        problems.append(f"standard output {result.stdout!r}, not {case.prints!r}")
    if case.says not in result.stderr:
        problems.append(f"standard error lacks {case.says!r}")
    if case.uid == 0 and any(call.startswith("sudo") for call in calls):
        problems.append("used sudo as root")
    if case.uid != 0 and case.install and not any(
            call.startswith("sudo ") and " apt-get install" in call for call in calls):
        problems.append("installed without sudo as a user")
    if case.install and frontend != ["noninteractive"]:
        problems.append(f"apt-get install ran with DEBIAN_FRONTEND {frontend}")
    # apt-get's own words go to the log the script names, and only the end of
    # it is shown, when apt-get fails.
    if case.status == 0 and "apt-get's own output" in result.stdout + result.stderr:
        problems.append("apt-get's output shown")
    if case.install and ("apt-get's own output" not in log or log_path not in result.stderr):
        problems.append(f"apt-get's output not kept in {log_path}, or the log not named")
    install = installed_by(calls)
    if name == "project_fresh_machine":
        if install is None or not PROJECT_FRESH_WANTS <= set(install):
            problems.append(f"the fresh machine lacks some of {sorted(PROJECT_FRESH_WANTS)}")
    elif name == "project_machine_with_node":
        if install is None or {"nodejs", "npm"} & set(install):
            problems.append("Node.js or npm installed over the machine's own")
    elif install != case.install:
        problems.append(f"installed {install}, not {case.install}")
    if problems:
        raise Failure("; ".join(problems) + f"\ncalls: {calls}\nstderr: {result.stderr}")


def main(name, source):
    try:
        run_case(name, source)
    except Failure as failure:
        print(f"{name}: {failure}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        sys.exit(f"usage: {sys.argv[0]} {{{'|'.join(CASES)}}} SOURCE_DIR")
    main(sys.argv[1], sys.argv[2])
