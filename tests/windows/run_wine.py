#!/usr/bin/env python3
"""Runs the table of whole runs against quorvane.exe under wine, each case
with its standard input and output redirected to files, and compares the
output byte for byte, and the exit code.

The Windows program reads redirected input with the same reader as the POSIX
program reads a pipe, writes the same bytes, and takes the text after its
name on the command line as the command tail, which wine builds from the
arguments by joining them with blanks, as the POSIX program does. So the
table holds for it as it stands: no case differs and none is skipped.

usage: run_wine.py quorvane.exe WINEPREFIX
"""

import os
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "runs"))
import table  # noqa: E402
import wine  # noqa: E402

# Each run spends most of its time waiting on wine's server; a few at a time
# keep the whole table short without crowding a small machine.
WORKERS = 4


def main():
    program, prefix = sys.argv[1:]
    runs = table.load()
    with ThreadPoolExecutor(WORKERS) as pool:
        results = list(pool.map(lambda run: wine.run(prefix, program, run.arguments, run.input),
                                runs))
    failures = 0
    for run, (code, output, wine_said) in zip(runs, results):
        if output == run.output and code == run.code:
            continue
        failures += 1
        print(f"FAIL {run.name}: code {code}, expected {run.code}")
        table.report_difference(output, run.output)
        if wine_said:
            print(f"  standard error: {wine_said[-300:]!r}")
    print(f"{len(runs) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
