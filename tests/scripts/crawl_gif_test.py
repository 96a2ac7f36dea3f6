#!/usr/bin/env python3
"""The README's picture, docs/crawl.gif, is what scripts/crawl-gif makes with
the adcrawl-capture just built. Usage: crawl_gif_test.py SOURCE CAPTURE"""

import os
import subprocess
import sys
import tempfile


def main():
    source, capture = sys.argv[1:]
    checked_in = os.path.join(source, "docs", "crawl.gif")
    with tempfile.TemporaryDirectory() as workdir:
        made = os.path.join(workdir, "crawl.gif")
        subprocess.run([os.path.join(source, "scripts", "crawl-gif"), capture, made], check=True,
                       timeout=300)
        with open(made, "rb") as new, open(checked_in, "rb") as old:
            same = new.read() == old.read()
    if not same:
        print(f"{checked_in} is not what adcrawl-capture makes today: "
              "run scripts/crawl-gif and commit the result")
        return 1
    print(f"{checked_in}: {os.path.getsize(checked_in)} bytes, as the tool makes it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
