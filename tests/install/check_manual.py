#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Formats the manual page the way man shows it and fails on any warning
from the formatter; also checks that the page's version is the project's.

Usage: check_manual.py PAGE VERSION. Exits 77 (skipped) without man."""

import os
import re
import shutil
import signal
import subprocess
import sys

SKIPPED = 77

# Widths a reader's terminal may well have. The page must format without a
# warning at each of them.
CLEAN_WIDTHS = [80, 100, 132]
# A very narrow pane may get warnings about lines it cannot fill, but the
# formatter must still finish (mdoc pages loop forever there).
NARROW_WIDTH = 30


def format_page(page, width):
    """Returns the finished process, or None when the formatter did not end
    in time; then all of man's pipeline is stopped, not only man itself."""
    environment = dict(os.environ, MANWIDTH=str(width))
    with subprocess.Popen(["man", "--warnings", "-l", page], env=environment,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, start_new_session=True) as man:
        try:
            stdout, stderr = man.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(man.pid, signal.SIGKILL)
            man.communicate()
            return None
        return subprocess.CompletedProcess(man.args, man.returncode, stdout, stderr)


def main():
    page, version = sys.argv[1], sys.argv[2]
    if shutil.which("man") is None:
        print("man is missing: skipped")
        return SKIPPED

    failures = []
    for width in CLEAN_WIDTHS:
        result = format_page(page, width)
        if result is None:
            failures.append(f"at {width} columns: the formatter did not finish")
        elif result.returncode != 0 or result.stderr:
            failures.append(f"at {width} columns: code {result.returncode}\n"
                            + result.stderr.decode(errors="replace"))
        elif b"QUORVANE(1)" not in result.stdout:
            failures.append(f"at {width} columns: no page came out")
    if format_page(page, NARROW_WIDTH) is None:
        failures.append(f"at {NARROW_WIDTH} columns: the formatter did not finish")

    with open(page, encoding="utf-8") as text:
        title = next((line for line in text if line.startswith(".TH ")), "")
    if not re.search(rf'"Quorvane {re.escape(version)}"', title):
        failures.append(f"the page's title line names another version than {version}: {title}")

    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
