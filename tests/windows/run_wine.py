#!/usr/bin/env python3
"""Runs the table of whole runs against quorvane.exe under wine, each case
with its standard input and output redirected to files, and compares the
output byte for byte, and the exit code.

The Windows program reads redirected input with the same reader as the POSIX
program reads a pipe, writes the same bytes, and takes the text after its
name on the command line as the command tail, which wine builds from the
arguments by joining them with blanks, as the POSIX program does. So the
table holds for it as it stands: no case differs and none is skipped. A run
that wine ends before the program wrote a byte is run again (run_case says
why), and the retries are counted.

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
RETRIES = 2


def run_case(prefix, program, run, retried):
    """One case; a run that ended without writing a byte is run again, at
    most twice. Every run of the program writes something before it ends (a
    banner, a prompt, a result or the parameter message), so such a run is
    wine's failure to run it, seen now and then (exit code 1, nothing on
    standard error) in the first runs after the console checks in the same
    prefix, never reproduced on its own."""
    for attempt in range(RETRIES + 1):
        code, output, wine_said = wine.run(prefix, program, run.arguments, run.input)
        if output or attempt == RETRIES:
            return code, output, wine_said
        retried.append(f"retry {run.name}: wine ended it with code {code}, having written nothing")


def main():
    program, prefix = sys.argv[1:]
    runs = table.load()
    retried = []
    with ThreadPoolExecutor(WORKERS) as pool:
        results = list(pool.map(lambda run: run_case(prefix, program, run, retried), runs))
    for line in retried:
        print(line)
    failures = 0
    for run, (code, output, wine_said) in zip(runs, results):
        if output == run.output and code == run.code:
            continue
        failures += 1
        print(f"FAIL {run.name}: code {code}, expected {run.code}")
        table.report_difference(output, run.output)
        if wine_said:
            print(f"  standard error: {wine_said[-300:]!r}")
    print(f"{len(runs) - failures} passed, {failures} failed, {len(retried)} retries")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
