#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Arguments that are not UTF-8, through pipes, against the native program:
the command tail must be made of the bytes as they were, so that both give
the same output, byte for byte, and the same status. Node hands its scripts
their arguments decoded from UTF-8, where each such byte would become three.

usage: run_arguments.py NATIVE_PROGRAM INSTALLED_PROGRAM
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import PATIENCE, Checks  # noqa: E402

RUNS = [
    # name, arguments, input
    # 42 bytes as one number: too long a number, where 126 would be too long a tail.
    ("42 bytes FF", [b"\xff" * 42], b"Y\n5\nN\n"),
    ("Latin-1 text and a switch", [b"caf\xe9", b"/h"], b"N\n"),
    ("a switch and 60 bytes E9", [b"/h", b"\xe9" * 60], b"5\nN\n"),
    ("a lone continuation byte before a switch", [b"\x80/b"], b"N\n"),
    ("an overlong slash after a number", [b"12\xc0\xaf"], b"N\n"),
    ("a number and a byte C3 cut short", [b"1\xc3"], b"N\n"),
    ("UTF-8 and not, side by side", [b"\xc3\xa9", b"\xff\xfe", b""], b"N\n"),
    # Arguments of 125 bytes in all are accepted, 126 refused, counted in bytes.
    ("arguments of 125 bytes", [b"/d" * 20 + b"\xfe" * 85], b"7\nN\n"),
    ("arguments of 126 bytes", [b"/d" * 20 + b"\xfe" * 86], b"7\nN\n"),
]


def run(program, arguments, given):
    result = subprocess.run([program, *arguments], input=given, capture_output=True,
                            timeout=PATIENCE)
    return result.stdout, result.returncode


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    native, package = sys.argv[1:]
    checks = Checks()
    for name, arguments, given in RUNS:
        expected, got = run(native, arguments, given), run(package, arguments, given)
        checks.expect(name, got == expected, f"got {got!r}, the native program {expected!r}")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
