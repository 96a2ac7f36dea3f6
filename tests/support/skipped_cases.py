#!/usr/bin/env python3
"""Lists the skipped cases of ctest runs with the reason each gave, from the
JUnit files ctest wrote (--output-junit). Usage: skipped_cases.py FILE...

A case skips with status 77 after a line "skipped: REASON", or as GoogleTest
does, with "FILE:LINE: Skipped" and the reason below it up to "[  SKIPPED ]"."""

import os
import sys
import xml.etree.ElementTree

GTEST_SKIPPED = "[  SKIPPED ]"


def reason(output):
    lines = output.splitlines()
    for line in lines:
        if line.startswith("skipped: "):
            return line[len("skipped: "):]
    for number, line in enumerate(lines):
        if line.endswith(": Skipped"):
            told = []
            for below in lines[number + 1:]:
                if not below.strip() or below.startswith(GTEST_SKIPPED):
                    break
                told.append(below.strip())
            return " ".join(told) or "no reason given"
    return "no reason given"


def skipped(path):
    """(name, reason) of each case the file holds that did not run to its end."""
    found = []
    for case in xml.etree.ElementTree.parse(path).getroot().iter("testcase"):
        output = case.findtext("system-out") or ""
        if case.find("skipped") is not None or GTEST_SKIPPED in output:
            # GoogleTest's parameter, which ctest adds to the name, says it again.
            name = case.get("name").partition("  # GetParam() = ")[0]
            found.append((name, reason(output)))
    return found


def main(paths):
    for path in paths:
        cases = skipped(path)
        build = os.path.basename(path).removesuffix(".xml")
        print(f"{build} build: {len(cases)} cases skipped" + (":" if cases else ""))
        for name, why in cases:
            print(f"  {name}: {why}")


if __name__ == "__main__":
    main(sys.argv[1:])
