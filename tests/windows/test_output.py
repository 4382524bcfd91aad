#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""quorvane.exe under wine when its output cannot be written: when the
reader of its pipe has gone it ends at once with its status so far, even
with input still to come; any other write error is ignored and the run goes
on to its end.

usage: test_output.py quorvane.exe WINEPREFIX
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402
import wine  # noqa: E402

PROGRAM = PREFIX = None  # set from the command line


def run_with_output_to(stdout, arguments, input_bytes, keep_input_open):
    """Runs the program with standard input on a pipe that, when asked,
    stays open after the given bytes, so that a run that goes on reading
    would wait for ever; gives the exit code, or None when it did."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(["wine", PROGRAM, *arguments], env=wine.environment(PREFIX),
                               stdin=read_end, stdout=stdout, stderr=subprocess.DEVNULL)
    os.close(read_end)
    os.write(write_end, input_bytes)
    if not keep_input_open:
        os.close(write_end)
    try:
        return process.wait(timeout=harness.PATIENCE)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None
    finally:
        if keep_input_open:
            os.close(write_end)


class ReaderGone(unittest.TestCase):
    def test_the_run_ends_at_once_with_its_status(self):
        cases = [
            # arguments, input, exit code
            (["12x"], b"", 1),
            ([], b"", 0),
            (["/h"], b"zz\nY\n", 0),
        ]
        for arguments, input_bytes, code in cases:
            with self.subTest(arguments=arguments, input=input_bytes):
                read_end, write_end = os.pipe()
                os.close(read_end)
                try:
                    got = run_with_output_to(write_end, arguments, input_bytes,
                                             keep_input_open=True)
                finally:
                    os.close(write_end)
                self.assertEqual(got, code)


class OtherWriteErrors(unittest.TestCase):
    def test_a_full_disk_is_ignored(self):
        with open("/dev/full", "wb") as full:
            got = run_with_output_to(full, ["/d"], b"zz\nY\n7\nN\n", keep_input_open=False)
        self.assertEqual(got, 1)


if __name__ == "__main__":
    PROGRAM, PREFIX = sys.argv[1:3]
    sys.exit(harness.run_unittests(2))
