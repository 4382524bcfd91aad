#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The terminal checks of the POSIX program (tests/terminal), every one of
them, against the Node.js package's installed bin/quorvane: the same keys
must leave the same screens and the same statuses, but for two checks that
have no such moment to stop the package in (JobControlWithoutAShell below).
And the package under sh -c and under npx from its tarball, whose job must
stop and end with it.

usage: run_terminal.py INSTALLED_PROGRAM TARBALL
"""

import os
import shlex
import signal
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "terminal"))
import harness  # noqa: E402
import test_terminal as native  # noqa: E402

# Every case of the native checks runs here.
globals().update({name: case for name, case in vars(native).items()
                  if isinstance(case, type) and issubclass(case, unittest.TestCase)
                  and case.__module__ == native.__name__})

TARBALL = None  # set from the command line


class UnderWrappers(unittest.TestCase):
    """The package under sh -c and npx at bash's prompt. At a native
    program's Ctrl-Z or Ctrl-C the terminal signals the whole job; Node's
    raw mode leaves that to the host, which must reach the wrapper too, or
    the wrapper waits on and the shell never comes back."""

    interactive_shell = native.Suspending.interactive_shell

    def start_under(self, command):
        """The command at bash's prompt, in a folder of this run's own, with
        the program at its prompt and 12 typed."""
        folder = tempfile.TemporaryDirectory(prefix="quorvane-wrapped-")
        self.addCleanup(folder.cleanup)
        shell = self.interactive_shell(cwd=folder.name)
        shell.send(command(folder.name).encode() + b"\r")
        shell.read_until(native.PROMPT)
        shell.send(b"12")
        shell.read_until(b"12")
        return shell

    def under_sh_c(self):
        script = shlex.join([native.PROGRAM, "/h"]) + '; echo "went on: $?"'
        return self.start_under(lambda folder: "sh -c " + shlex.quote(script))

    def under_npx(self):
        return self.start_under(lambda folder: shlex.join([
            "npx", "--yes", "--offline", "--cache", os.path.join(folder, "cache"),
            "--package", TARBALL, "--", "quorvane", "/h"]))

    def stop_then_go_on(self, shell):
        """Ctrl-Z gives the shell back with the job stopped; fg brings the
        job back, the line as typed, and the run goes on to its end."""
        shell.send(b"\x1a")
        self.assertTrue(shell.read_until(native.READY).startswith(b"^Z\r\n[1]+  Stopped"))
        shell.send(b"fg\r")
        shell.read_until(b"fg\r\n")
        shell.read_until(b"\r\n")  # the job's command line, from the shell
        self.assertTrue(shell.read_until(b"12").endswith(native.on_terminal(native.PROMPT + b"12")))
        shell.send(b"3\r")
        self.assertIn(native.on_terminal(native.results(hexadecimal=b"7B")),
                      shell.read_until(native.QUESTION))
        shell.send(b"N")

    def test_ctrl_z_under_sh_c_then_fg(self):
        shell = self.under_sh_c()
        self.stop_then_go_on(shell)
        self.assertTrue(shell.read_until(native.READY).startswith(b"N" + native.on_terminal(b"went on: 0\n")))

    def test_ctrl_z_under_npx_then_fg(self):
        shell = self.under_npx()
        self.stop_then_go_on(shell)
        shell.read_until(native.READY)
        shell.send(b"echo status $?\r")
        self.assertIn(b"status 0\r\n", shell.read_until(native.READY))

    def test_ctrl_c_ends_npx_too(self):
        shell = self.under_npx()
        shell.send(b"\x03")
        shell.read_until(native.READY)
        shell.send(b"echo status $?\r")
        self.assertIn(b"status 130\r\n", shell.read_until(native.READY))


class SignalsAtEveryMoment(native.SignalsAtEveryMoment):
    # Node.js lets no listener take the real-time signals, and one for a
    # fault would take a real fault again and again (quorvane.js).
    signals = [number for number in native.ENDING_SIGNALS
               if number not in (signal.SIGBUS, signal.SIGFPE, signal.SIGILL)]


class StoppedFromOutside(native.StoppedFromOutside):
    # The script takes the terminal back after a stop of its own making only.
    test_a_stop_that_cannot_be_caught_shows_the_line_again = None


class JobControlWithoutAShell(native.JobControlWithoutAShell):
    # Node.js queues what the program writes and goes on with the next read,
    # so there is no moment between two reads, held by Ctrl-S, to stop it in.
    test_a_stop_and_continue_between_reads_change_nothing = None
    test_an_ending_signal_between_reads_shows_no_key = None
    test_a_signal_key_between_reads_is_shown_by_the_terminal_alone = None
    test_an_ending_signal_before_the_first_read_leaves_the_terminal_alone = None


if __name__ == "__main__":
    native.PROGRAM = os.path.abspath(sys.argv[1])
    TARBALL = os.path.abspath(sys.argv[2])
    sys.exit(harness.run_unittests(2))
