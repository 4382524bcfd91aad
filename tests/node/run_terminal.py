#!/usr/bin/env python3
"""The terminal checks of the POSIX program (tests/terminal), every one of
them, against the Node.js package's installed bin/quorvane: the same keys
must leave the same screens and the same statuses.

usage: run_terminal.py INSTALLED_PROGRAM
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "terminal"))
import harness  # noqa: E402
import test_terminal as native  # noqa: E402

# Every case of the native checks runs here.
globals().update({name: case for name, case in vars(native).items()
                  if isinstance(case, type) and issubclass(case, unittest.TestCase)
                  and case.__module__ == native.__name__})


if __name__ == "__main__":
    native.PROGRAM = os.path.abspath(sys.argv[1])
    sys.exit(harness.run_unittests(1))
