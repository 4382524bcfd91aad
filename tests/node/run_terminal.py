#!/usr/bin/env python3
"""The terminal checks of the POSIX program (tests/terminal), every one of
them, against the Node.js package's installed bin/quorvane: the same keys
must leave the same screens and the same statuses. The departures are
Node's own: it sets every signal back to its default as it starts, so a run
started with SIGHUP ignored (nohup) cannot keep it so, and a terminal that
goes away ends it by SIGHUP as it ends any other run; and it never waits in
a write between two reads, which one check stops the program in.

usage: run_terminal.py INSTALLED_PROGRAM
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "terminal"))
import harness  # noqa: E402
import test_terminal as native  # noqa: E402

# Every case of the native checks runs here, Endings as below.
globals().update({name: case for name, case in vars(native).items()
                  if isinstance(case, type) and issubclass(case, unittest.TestCase)
                  and case.__module__ == native.__name__})


class Endings(native.Endings):
    hang_up_can_be_ignored = False


class JobControlWithoutAShell(native.JobControlWithoutAShell):
    # Node.js queues what the program writes and goes on with the next read,
    # so there is no moment between two reads, held by Ctrl-S, to stop it in.
    test_a_stop_and_continue_between_reads_change_nothing = None


if __name__ == "__main__":
    native.PROGRAM = os.path.abspath(sys.argv[1])
    sys.exit(harness.run_unittests(1))
