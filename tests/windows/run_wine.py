#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the table of whole runs against quorvane.exe under wine, each case
with its standard input and output redirected to files, and compares the
output byte for byte, and the exit code.

The Windows program reads redirected input with the same reader as the POSIX
program reads a pipe, writes the same bytes, and takes the text after its
name on the command line as the command tail, which wine builds from the
arguments by joining them with blanks, as the POSIX program does. So the
table holds for it as it stands: no case differs and none is skipped. A run
that wine ends before the program wrote a byte is run again (run_case says
why); each retry is printed and recorded in the file given with --retries,
which the check retries_in_dosbox_and_wine judges.

usage: run_wine.py [--retries FILE] quorvane.exe WINEPREFIX
"""

import argparse
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402
import wine  # noqa: E402
from harness import table  # noqa: E402

# Each run spends most of its time waiting on wine's server; a few at a time
# keep the whole table short without crowding a small machine.
WORKERS = 4
RETRIES = 1


def run_case(prefix, program, run, retried):
    """One case; a run that ended without writing a byte is run again, once.
    Every run of the program writes something before it ends (a banner, a
    prompt, a result or the parameter message), so such a run is wine's
    failure to run it: it was seen now and then (exit code 1, nothing on
    standard error) in the first runs after the console checks, in a
    prefix that the tests started using before it could run the program,
    and never in a prefix that wine.py start has seen run it."""
    for attempt in range(RETRIES + 1):
        code, output, wine_said = wine.run(prefix, program, run.arguments, run.input)
        if output or attempt == RETRIES:
            return code, output, wine_said
        retried.append(f"{run.name}: wine ended it with code {code}, having written nothing, "
                       f"standard error {wine_said[-300:]!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--retries", help="the file that records this run's retries")
    parser.add_argument("program")
    parser.add_argument("prefix")
    options = parser.parse_args()
    program, prefix = options.program, options.prefix
    if options.retries and os.path.exists(options.retries):
        os.remove(options.retries)
    runs = table.load()
    retried = []
    with ThreadPoolExecutor(WORKERS) as pool:
        results = list(pool.map(lambda run: run_case(prefix, program, run, retried), runs))
    for line in retried:
        print(f"retry {line}")
    if options.retries:
        harness.record_retries(options.retries, retried)
    checks = harness.Checks()
    for run, (code, output, wine_said) in zip(runs, results):
        if not harness.judge(checks, run.name, run, output, code) and wine_said:
            print(f"  standard error: {wine_said[-300:]!r}")
    print(f"{len(retried)} retries")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
