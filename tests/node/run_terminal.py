#!/usr/bin/env python3
"""The terminal checks of the POSIX program (tests/terminal), every one of
them, against the Node.js package's installed bin/quorvane: the same keys
must leave the same screens and the same statuses. The one departure is
Node's own: it sets every signal back to its default as it starts, so a run
started with SIGHUP ignored (nohup) cannot keep it so, and a terminal that
goes away ends it by SIGHUP as it ends any other run.

usage: run_terminal.py INSTALLED_PROGRAM
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "terminal"))
import test_terminal as native  # noqa: E402


class Endings(native.Endings):
    hang_up_can_be_ignored = False


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    native.PROGRAM = os.path.abspath(sys.argv[1])
    # Every case of the native checks, this module's Endings for theirs.
    cases = [Endings if case is native.Endings else case for case in vars(native).values()
             if isinstance(case, type) and issubclass(case, unittest.TestCase)
             and case.__module__ == native.__name__]
    load = unittest.defaultTestLoader.loadTestsFromTestCase
    suite = unittest.TestSuite(load(case) for case in cases)
    result = unittest.TextTestRunner(verbosity=1).run(suite)
    failed = len({test.id() for test, _ in result.failures + result.errors})
    print(f"{result.testsRun - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
