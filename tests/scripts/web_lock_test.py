#!/usr/bin/env python3
"""Checks the browser tests' npm lock file, which `npm ci` in scripts/test
installs from: every package in it runs on Debian 12's own Node.js, and it names
no download address, so npm takes each package from the registry it is set to
use. Usage: web_lock_test.py CASE SOURCE_DIR."""

import json
import os
import re
import sys

DEBIAN_12_NODE = (18, 20, 4)
LOCK = os.path.join("tests", "hosts", "web", "package-lock.json")
COMPARATOR = re.compile(r"(>=|>|<=|<|\^|~|=)?v?(\d+)(?:\.(\d+|x))?(?:\.(\d+|x))?")


class Failure(Exception):
    pass


def version(match):
    return tuple(int(part) if part and part != "x" else 0 for part in match.group(2, 3, 4))


def satisfies(node, comparator):
    """Whether node meets one comparator (>=18, ^18.0.0, 18.x, <21 ...)."""
    if comparator in ("*", "x"):
        return True
    match = COMPARATOR.fullmatch(comparator)
    if not match:
        raise Failure(f"an engines range this check cannot read: {comparator!r}")
    operator, wanted = match.group(1) or "=", version(match)
    given = sum(1 for part in match.group(2, 3, 4) if part and part != "x")
    if operator == ">=":
        return node >= wanted
    if operator == ">":
        return node > wanted
    if operator == "<=":
        return node <= wanted
    if operator == "<":
        return node < wanted
    if operator == "^":
        return node >= wanted and node[0] == wanted[0]
    if operator == "~":
        return node >= wanted and node[:min(given, 2)] == wanted[:min(given, 2)]
    return node[:given] == wanted[:given]


def admits(node, text):
    """Whether node is in an npm engines range: alternatives joined by ||, each
    a list of comparators that all hold (none: any version)."""
    return any(all(satisfies(node, comparator) for comparator in alternative.split())
               for alternative in text.split("||"))


def read_lock(source):
    with open(os.path.join(source, LOCK)) as lock:
        return json.load(lock)


def runs_on_debian_node(source):
    refused = [f"{name or 'the project'} wants Node.js {entry['engines']['node']}"
               for name, entry in read_lock(source)["packages"].items()
               if "node" in entry.get("engines", {})
               and not admits(DEBIAN_12_NODE, entry["engines"]["node"])]
    if refused:
        raise Failure(f"Debian 12's Node.js {'.'.join(map(str, DEBIAN_12_NODE))} is refused: "
                      + "; ".join(refused))


def no_download_addresses(source):
    named = [name for name, entry in read_lock(source)["packages"].items() if "resolved" in entry]
    if named:
        raise Failure(f"{LOCK} names download addresses for {', '.join(named)}")


def range_reading(_source):
    """The range reader itself, on the forms npm packages use."""
    cases = [(">=18", True), (">=20", False), (">=18.20.4", True), (">=18.21", False),
             ("^18.12.0", True), ("^20.0.0", False), ("18.x", True), ("~18.20.0", True),
             ("~18.19", False), ("~18", True), (">=14 <19", True), (">=14 <18.20", False),
             ("^16.13.0 || >=18.0.0", True), ("^20.17.0 || >=22.9.0", False), ("*", True), ("", True),
             ("18 - 20", None), ("node18", None)]
    for text, expected in cases:
        try:
            result = admits(DEBIAN_12_NODE, text)
        except Failure:
            result = None
        if result != expected:
            raise Failure(f"{text!r}: read as {result}, not {expected}")


CASES = {"runs_on_debian_node": runs_on_debian_node,
         "no_download_addresses": no_download_addresses,
         "range_reading": range_reading}


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        sys.exit(f"usage: {sys.argv[0]} {{{'|'.join(CASES)}}} SOURCE_DIR")
    try:
        CASES[sys.argv[1]](sys.argv[2])
    except Failure as failure:
        sys.exit(f"{sys.argv[1]}: {failure}")
