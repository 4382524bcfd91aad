#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""quorvane.exe under wine when its output cannot be written: any write that
fails, a pipe whose reader has gone among them, ends the run at once, even
with input still to come, with a line on standard error that names the error
and the status that says the output was lost.

usage: test_output.py quorvane.exe WINEPREFIX
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402
import wine  # noqa: E402

PROGRAM = PREFIX = None  # set from the command line


def run_with_output_to(stdout, arguments, input_bytes, keep_input_open):
    """Runs the program with standard input on a pipe that, when asked,
    stays open after the given bytes, so that a run that goes on reading
    would wait for ever; gives the exit code, or None when it did, and what
    it wrote on standard error (wine writes lines of its own there too)."""
    read_end, write_end = os.pipe()
    with tempfile.TemporaryFile() as errors:
        process = subprocess.Popen(["wine", PROGRAM, *arguments], env=wine.environment(PREFIX),
                                   stdin=read_end, stdout=stdout, stderr=errors)
        os.close(read_end)
        os.write(write_end, input_bytes)
        if not keep_input_open:
            os.close(write_end)
        try:
            code = process.wait(timeout=harness.PATIENCE)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            code = None
        finally:
            if keep_input_open:
                os.close(write_end)
        errors.seek(0)
        return code, errors.read()


class WriteFailures(unittest.TestCase):
    def assert_write_failed(self, outcome):
        code, errors = outcome
        self.assertEqual(code, harness.WRITE_FAILED_STATUS)
        lines = [line for line in errors.split(b"\n") if line.startswith(harness.TEXTS["writefail"])]
        self.assertEqual(len(lines), 1, errors)
        self.assertGreater(len(lines[0].rstrip(b"\r")), len(harness.TEXTS["writefail"]), errors)

    def test_a_reader_gone_ends_the_run_at_once(self):
        for arguments, input_bytes in (["12x"], b""), ([], b""), (["/h"], b"zz\nY\n"):
            with self.subTest(arguments=arguments, input=input_bytes):
                read_end, write_end = os.pipe()
                os.close(read_end)
                try:
                    self.assert_write_failed(run_with_output_to(
                        write_end, arguments, input_bytes, keep_input_open=True))
                finally:
                    os.close(write_end)

    def test_a_full_disk(self):
        with open("/dev/full", "wb") as full:
            self.assert_write_failed(run_with_output_to(full, ["/d"], b"zz\nY\n7\nN\n",
                                                        keep_input_open=False))


if __name__ == "__main__":
    PROGRAM, PREFIX = sys.argv[1:3]
    sys.exit(harness.run_unittests(2))
