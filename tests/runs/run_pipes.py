#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs every case of the table through pipes against a POSIX program and
compares standard output byte for byte, and the return code: once with the
whole input written at once, and once trickled, one byte at a time, each
written only after the program has taken the one before, so that every read
it makes finds a single byte.

usage: run_pipes.py [--under EMULATOR] PROGRAM

EMULATOR runs a program built for another machine (qemu-user, which hands
the program its pipes as they are)."""

import argparse
import fcntl
import os
import struct
import subprocess
import sys
import termios
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import PATIENCE as TIMEOUT, Checks, judge, table  # noqa: E402


def whole(program, run):
    result = subprocess.run(
        [*program, *run.arguments], input=run.input, capture_output=True, timeout=TIMEOUT
    )
    return result.stdout, result.returncode


def bytes_waiting(pipe):
    return struct.unpack("i", fcntl.ioctl(pipe, termios.FIONREAD, b"\0\0\0\0"))[0]


def trickled(program, run):
    process = subprocess.Popen([*program, *run.arguments], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE)
    output = []
    reader = threading.Thread(target=lambda: output.append(process.stdout.read()))
    reader.start()
    deadline = time.monotonic() + TIMEOUT
    try:
        for byte in run.input:
            if process.poll() is not None:
                break
            os.write(process.stdin.fileno(), bytes([byte]))
            while bytes_waiting(process.stdin.fileno()) and process.poll() is None:
                if time.monotonic() > deadline:
                    raise TimeoutError(f"{run.name}: the program stopped reading")
                time.sleep(0.0002)
    except BrokenPipeError:
        pass  # the run ended before taking all of its input
    finally:
        try:
            process.stdin.close()
        except BrokenPipeError:
            pass
        code = process.wait(timeout=TIMEOUT)
        reader.join(TIMEOUT)
    return output[0] if output else b"", code


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--under")
    parser.add_argument("program")
    arguments = parser.parse_args()
    program = [arguments.under, arguments.program] if arguments.under else [arguments.program]
    checks = Checks()
    ways = {"whole": whole, "trickled": trickled}
    for run in table.load():
        for how, feed in ways.items():
            output, code = feed(program, run)
            judge(checks, f"{run.name} ({how})", run, output, code)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
