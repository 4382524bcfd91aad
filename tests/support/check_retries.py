#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Judges the retries that the emulators' runs recorded: an emulator's crash
that a runner could only retry is never folded silently into a pass. Each
retry is printed here; a run that needed one passes, a run that needed more
fails this check. Each run records its retries, none too, in a file named
after it in its platform's FOLDER; a folder that is missing, or a run that
has no record, did not take place.

usage: check_retries.py FOLDER...
"""

import sys
from pathlib import Path


def main():
    failed = False
    for path in sorted(record for folder in sys.argv[1:] for record in Path(folder).glob("*.txt")):
        name = path.stem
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
