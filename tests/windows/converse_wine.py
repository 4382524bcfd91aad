#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""quorvane.exe under wine, driven through two pipes as a person at a
keyboard would drive it: the same conversation as the POSIX program's
process check, each input written only once the output it answers has
arrived.

usage: converse_wine.py quorvane.exe WINEPREFIX
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402
import wine  # noqa: E402


def main():
    program, prefix = sys.argv[1:]
    checks = harness.Checks()
    harness.check_conversation(program, checks, launcher=["wine"],
                               environment=wine.environment(prefix))
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
