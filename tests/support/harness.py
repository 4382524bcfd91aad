"""What the Python runners of the tests share: the table of runs and its
named texts, counted checks that end in one summary line and exit code, a
bounded wait for a state, and the record of a run's retries.

Each runner finds this module through one line, the same in all of them:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
"""

import os
import sys
import time

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TESTS, "runs"))
import table  # noqa: E402,F401  (the table's only reader, for the runners)


class Checks:
    """Counts checks; a failed one is printed with what was seen."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, name, condition, detail=""):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {name}" + (f": {detail}" if detail else ""))
        return condition

    def finish(self):
        """The summary line; gives the runner's exit code."""
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0


def wait_for(state, what, timeout, poll=0.005):
    """Polls state() until it gives something true, and gives that; fails
    with what once timeout seconds have passed. The bound only catches a
    state that never comes: it is set well above what a loaded machine
    takes, and a run that reaches the state sooner goes on at once."""
    deadline = time.monotonic() + timeout
    while True:
        reached = state()
        if reached:
            return reached
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {timeout} s for {what}")
        time.sleep(poll)


def record_retries(path, retries):
    """Writes the run's retries, one a line, for the check that judges them
    (check_retries.py)."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as record:
        record.writelines(f"{retry}\n" for retry in retries)
