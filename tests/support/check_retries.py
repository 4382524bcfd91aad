#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Judges the retries that the emulators' runs recorded: an emulator's crash
that a runner could only retry is never folded silently into a pass. Each
retry is printed here; a run that needed one passes, a run that needed more
fails this check. A run with no record did not take place.

usage: check_retries.py RECORD...
"""

import os
import sys


def main():
    failed = False
    for path in sys.argv[1:]:
        name = os.path.splitext(os.path.basename(path))[0]
        if not os.path.exists(path):
            print(f"{name}: not run")
            continue
        with open(path, encoding="utf-8") as record:
            retries = [line.rstrip("\n") for line in record if line.strip()]
        verdict = "FAIL: more than one retry" if len(retries) > 1 else "ok"
        print(f"{name}: {len(retries)} retries, {verdict}")
        for retry in retries:
            print(f"  {retry}")
        failed |= len(retries) > 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
