#!/usr/bin/env python3
"""Runs every case of the table through pipes against the host program and
compares standard output byte for byte, and the return code."""

import subprocess
import sys

import table


def main():
    program = sys.argv[1]
    failures = 0
    runs = table.load()
    for run in runs:
        result = subprocess.run(
            [program, *run.arguments], input=run.input, capture_output=True, timeout=10
        )
        if result.stdout != run.output or result.returncode != run.code:
            failures += 1
            print(f"FAIL {run.name}: code {result.returncode}, expected {run.code}")
            at = next((i for i, (a, b) in enumerate(zip(result.stdout, run.output)) if a != b),
                      min(len(result.stdout), len(run.output)))
            print(f"  output differs at byte {at}:")
            print(f"  got      {result.stdout[max(0, at - 20):at + 40]!r}")
            print(f"  expected {run.output[max(0, at - 20):at + 40]!r}")
    print(f"{len(runs) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
