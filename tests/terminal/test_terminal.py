#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The program on a real pseudo-terminal: what the user sees while typing,
and the terminal's settings, which must be exactly the user's own again
after every way a run can end or stop. The POSIX program's alone: the
Windows program's console is typed at under wine (tests/windows)."""

import fcntl
import itertools
import os
import re
import select
import shlex
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402
from harness import PATIENCE, TEXTS, results  # noqa: E402

PROGRAM = None  # set from the command line

PROMPT = TEXTS["prompt"]
QUESTION = TEXTS["ask"]


def on_terminal(data):
    """What the program's bytes look like after the terminal's own output
    processing, which turns every LF into CR LF."""
    return data.replace(b"\n", b"\r\n")


class Terminal:
    """A pseudo-terminal with a command running on it, as in a terminal
    window: the command leads its own session and is the foreground."""

    def __init__(self, argv, cwd=None, ignoring=(), stdout=None, settings=(), pass_fds=()):
        """ignoring: signals the command starts with ignored, as nohup
        starts it with SIGHUP ignored; stdout: where its standard output
        goes instead of the terminal, as in quorvane | head; settings: the
        user's own, as stty's arguments; pass_fds: descriptors the command
        keeps."""
        self.master, self.slave = os.openpty()
        if settings:
            subprocess.run(["stty", *settings], stdin=self.slave, check=True)
        self.user_settings = self.stty()
        self.ignoring = ignoring
        self.process = subprocess.Popen(
            argv,
            stdin=self.slave,
            stdout=self.slave if stdout is None else stdout,
            stderr=self.slave,
            start_new_session=True,
            preexec_fn=self._take_terminal,
            cwd=cwd,
            pass_fds=pass_fds,
        )
        self.pid = self.process.pid
        self.seen = b""

    def _take_terminal(self):
        import resource

        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        for signal_number in self.ignoring:
            signal.signal(signal_number, signal.SIG_IGN)
        # Ctrl-\ ends with a core dump, which would land in the current folder.
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    def stty(self):
        return subprocess.run(
            ["stty", "-g"], stdin=self.slave, capture_output=True, check=True
        ).stdout

    def reading(self):
        """Whether the program has the terminal in its own mode, that is,
        waits for keys. Keys sent earlier would meet the user's settings,
        which echo them, as they would for a user typing ahead."""
        return not termios.tcgetattr(self.slave)[3] & termios.ICANON

    def wait_until_reading(self):
        harness.wait_for(self.reading, "the program to start reading")

    def send(self, data):
        self.wait_until_reading()
        os.write(self.master, data)

    def read_until(self, marker, timeout=PATIENCE):
        """Everything up to and including the marker, from where the last
        read stopped."""
        deadline = time.monotonic() + timeout
        while marker not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"waited for {marker!r}, saw {self.seen[-200:]!r}")
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    self.seen += os.read(self.master, 4096)
                except OSError:
                    break
        end = self.seen.index(marker) + len(marker)
        got, self.seen = self.seen[:end], self.seen[end:]
        return got

    def stuck(self):
        """Whether the program is asleep and can go no further by itself: in
        a write that the terminal holds back, or in a read with no key
        waiting."""
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                state = stat.read().rsplit(")", 1)[1].split()[0]
            with open(f"/proc/{self.pid}/syscall") as syscall:
                call = syscall.read().split()[0]
        except (FileNotFoundError, ProcessLookupError):
            return False
        writing = call in ("1", "20")  # write, writev
        waiting = struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0" * 4))[0]
        return state == "S" and (writing or waiting == 0)

    def shown_so_far(self):
        """What the terminal has to show now, without waiting for more."""
        while select.select([self.master], [], [], 0)[0]:
            self.seen += os.read(self.master, 4096)
        return self.seen

    def rest(self):
        """Everything the ended program wrote that was not read yet: once
        this side too lets go of the terminal, the terminal gives all it
        holds and then says that it has ended."""
        assert self.process.poll() is not None, "the program is still running"
        os.close(self.slave)
        self.slave = -1
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.seen += chunk
        got, self.seen = self.seen, b""
        return got

    def wait(self, timeout=PATIENCE):
        return self.process.wait(timeout)

    def hang_up(self):
        """Closes the terminal's other side, as closing its window does."""
        os.close(self.master)
        self.master = -1

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for descriptor in (self.master, self.slave):
            if descriptor >= 0:
                os.close(descriptor)
        self.master = self.slave = -1


class TerminalTest(unittest.TestCase):
    def start(self, *arguments, ignoring=(), settings=()):
        self.terminal = Terminal([PROGRAM, *arguments], ignoring=ignoring, settings=settings)
        self.addCleanup(self.terminal.close)
        return self.terminal

    def reach_prompt(self, *arguments, **how):
        terminal = self.start(*arguments, **how)
        terminal.read_until(PROMPT)
        return terminal

    def assert_settings_restored(self):
        self.assertEqual(self.terminal.stty(), self.terminal.user_settings)

    def assert_key_ends_the_run(self, terminal, key, signal_number, shown):
        """The key ends the run by its signal, with the settings given back
        and the key shown as the terminal shows it."""
        terminal.send(key)
        self.assertEqual(terminal.wait(), -signal_number)
        self.assert_settings_restored()
        self.assertEqual(terminal.rest(), on_terminal(shown))
        terminal.close()


class Typing(TerminalTest):
    def test_session_looks_like_the_dos_program(self):
        terminal = self.start()
        self.assertEqual(terminal.read_until(PROMPT), on_terminal(TEXTS["open"] + PROMPT))
        terminal.send(b"255\r")
        # The echo ends with a lone CR, so the results follow on the next
        # line with no blank line in between.
        self.assertEqual(terminal.read_until(QUESTION),
                         on_terminal(b"255\r" + results(b"255", b"FF", b"11111111")))
        terminal.send(b"n")
        self.assertEqual(terminal.wait(), 0)
        self.assert_settings_restored()
        self.assertEqual(terminal.rest(), b"n")

    def test_single_key_answers_need_no_enter(self):
        terminal = self.reach_prompt("/h")
        terminal.send(b"1\r")
        terminal.read_until(QUESTION)
        terminal.send(b"x")
        self.assertEqual(terminal.read_until(QUESTION), on_terminal(b"x" + TEXTS["choice"] + QUESTION))
        terminal.send(b"\x1b[A")  # an arrow key costs one invalid choice, no more
        self.assertEqual(terminal.read_until(QUESTION), on_terminal(TEXTS["choice"] + QUESTION))
        terminal.send(b"Y")
        self.assertEqual(terminal.read_until(PROMPT), on_terminal(b"Y" + PROMPT))
        terminal.send(b"N")  # at the prompt, N is typed into the line
        self.assertEqual(terminal.read_until(b"N"), b"N")
        terminal.send(b"\r")
        terminal.read_until(QUESTION)
        terminal.send(b"N")
        self.assertEqual(terminal.wait(), 1)
        self.assert_settings_restored()

    def test_ctrl_s_holds_the_output_until_ctrl_q(self):
        terminal = self.reach_prompt("/h")
        terminal.send(b"1\x13" b"2")
        harness.wait_for(terminal.stuck, "the program to take both keys")
        self.assertEqual(terminal.shown_so_far(), b"")
        terminal.send(b"\x11\r")
        self.assertEqual(terminal.read_until(QUESTION), on_terminal(b"12\r" + results(hexadecimal=b"C")))

    def test_the_terminal_s_own_keys_are_the_ones_stty_set(self):
        """The signal and flow-control keys are the terminal's: moved or
        switched off with stty, the usual ones are plain keys, ignored at
        the prompt. A key is shown as the terminal would echo it."""
        ending = [
            # settings, typed first, the key, what it shows, the signal
            (["intr", "^X"], b"1\x032", b"\x18", b"^X\r\n", signal.SIGINT),
            (["quit", "^T"], b"1\x1c2", b"\x14", b"^T\r\n", signal.SIGQUIT),
            (["intr", "^?"], b"12", b"\x7f", b"^?\r\n", signal.SIGINT),
            (["-echoctl"], b"12", b"\x03", b"\x03\r\n", signal.SIGINT),
            (["-echo"], b"12", b"\x1c", b"\r\n", signal.SIGQUIT),
            (["intr", " "], b"12", b" ", b" \r\n", signal.SIGINT),
            # Bytes from 80h: 80h to 9Fh are control characters too.
            (["intr", b"\x9b"], b"12", b"\x9b", b"^\xdb\r\n", signal.SIGINT),
            (["quit", b"\xa0"], b"12", b"\xa0", b"\xa0\r\n", signal.SIGQUIT),
        ]
        for settings, typed, key, shown, signal_number in ending:
            with self.subTest(settings=settings):
                terminal = self.reach_prompt("/h", settings=settings)
                terminal.send(typed)
                terminal.read_until(b"12")
                self.assert_key_ends_the_run(terminal, key, signal_number, shown)
        going_on = [
            # settings, typed first, then the rest of the line 12
            (["-isig"], b"1\x03\x1c\x1a2", b"\r"),
            (["-ixon"], b"1\x132", b"\r"),
            # Any key lets the output held by Ctrl-S go on.
            (["ixany"], b"1\x132", b"\r"),
            # A stop key of the user's own stops the run; started alone in its
            # session, it has no shell to stop for and goes on at once.
            (["susp", "^Y"], b"1\x1a2", b"\x19\r"),
        ]
        for settings, typed, rest in going_on:
            with self.subTest(settings=settings):
                terminal = self.reach_prompt("/h", settings=settings)
                terminal.send(typed)
                terminal.read_until(b"12")
                terminal.send(rest)
                shown = terminal.read_until(QUESTION)
                self.assertTrue(shown.endswith(on_terminal(b"\r" + results(hexadecimal=b"C"))), shown)
                self.assertNotIn(b"^Z", shown)
                self.assertEqual(b"^Y" in shown, "susp" in settings)
                terminal.send(b"n")
                self.assertEqual(terminal.wait(), 0)
                self.assert_settings_restored()
                terminal.close()

    def test_line_editing(self):
        cases = [
            # keys, what the terminal shows, the number converted
            (b"12\x7f3\r", b"12\b \b3\r", b"13"),
            (b"1\b\b2\r", b"1\b \b2\r", b"2"),
            (b"4\x1b[D\x1b[C\x01\t5\r", b"45\r", b"45"),
            (b"00000000000000001" b"23\r", b"00000000000000001\a\a\r", b"1"),
        ]
        for keys, shown, number in cases:
            with self.subTest(keys=keys):
                terminal = self.reach_prompt("/d")
                terminal.send(keys)
                self.assertEqual(terminal.read_until(QUESTION),
                                 on_terminal(shown + results(decimal=number)))
                terminal.send(b"n")
                self.assertEqual(terminal.wait(), 0)
                self.assert_settings_restored()
                terminal.close()


class Endings(TerminalTest):
    """Every way out, or out of the foreground, gives the settings back."""

    def test_settings_differ_while_reading(self):
        # The prompt goes out just before the terminal is switched.
        self.reach_prompt().wait_until_reading()
        self.assertNotEqual(self.terminal.stty(), self.terminal.user_settings)

    def test_ctrl_d_on_an_empty_line_ends_the_run(self):
        terminal = self.reach_prompt()
        terminal.send(b"\x04")
        self.assertEqual(terminal.wait(), 0)
        self.assert_settings_restored()
        self.assertEqual(terminal.rest(), b"")

    def test_ctrl_d_at_the_question_keeps_the_return_code(self):
        terminal = self.reach_prompt()
        terminal.send(b"zz\r")
        terminal.read_until(QUESTION)
        terminal.send(b"\x04")
        self.assertEqual(terminal.wait(), 1)
        self.assert_settings_restored()

    def test_ctrl_c_and_ctrl_backslash_end_the_process_by_their_signal(self):
        keys = [(b"\x03", signal.SIGINT, b"^C\r\n"), (b"\x1c", signal.SIGQUIT, b"^\\\r\n")]
        for (key, signal_number, shown), at_question in itertools.product(keys, (False, True)):
            with self.subTest(signal=signal_number.name, at_question=at_question):
                terminal = self.reach_prompt("/b")
                if at_question:
                    terminal.send(b"5\r")
                    terminal.read_until(QUESTION)
                else:
                    terminal.send(b"12")
                    terminal.read_until(b"12")
                self.assert_key_ends_the_run(terminal, key, signal_number, shown)

    def test_a_key_whose_signal_was_ignored_at_start_ends_nothing(self):
        """Started with SIGINT or SIGQUIT ignored, as a script's background
        job is, the program takes its key as the terminal leaves it: not at
        all, and the line goes on."""
        for key, signal_number in ((b"\x03", signal.SIGINT), (b"\x1c", signal.SIGQUIT)):
            with self.subTest(signal=signal_number.name):
                terminal = self.reach_prompt("/h", ignoring=(signal_number,))
                terminal.send(b"12")
                terminal.read_until(b"12")
                terminal.send(key)
                terminal.send(b"3\r")
                self.assertEqual(terminal.read_until(QUESTION),
                                 on_terminal(b"3\r" + results(hexadecimal=b"7B")))
                terminal.send(b"n")
                self.assertEqual(terminal.wait(), 0)
                self.assert_settings_restored()
                terminal.close()

    def test_a_signal_key_throws_away_what_was_typed_ahead_unless_noflsh(self):
        """Keys typed ahead of a signal key, and not yet read, go with it,
        unless stty noflsh keeps them. (Its signal was ignored at start here,
        so the run goes on.)"""
        for settings, line, hexadecimal in (([], b"3", b"3"), (["noflsh"], b"123", b"7B")):
            with self.subTest(settings=settings):
                terminal = self.reach_prompt("/h", ignoring=(signal.SIGINT,), settings=settings)
                terminal.send(b"12\x033\r")
                self.assertEqual(terminal.read_until(QUESTION),
                                 on_terminal(line + b"\r" + results(hexadecimal=hexadecimal)))
                terminal.send(b"n")
                self.assertEqual(terminal.wait(), 0)
                self.assert_settings_restored()
                terminal.close()

    def test_signals_that_end_the_process(self):
        for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=signal_number.name):
                terminal = self.reach_prompt()
                terminal.process.send_signal(signal_number)
                self.assertEqual(terminal.wait(), -signal_number)
                self.assert_settings_restored()
                terminal.close()

    def test_a_reader_of_the_output_that_goes_away(self):
        """With its output piped to a program that has ended (quorvane | head),
        the echo of the next key ends it by SIGPIPE, and the terminal is the
        user's own again."""
        for at_question in (False, True):
            with self.subTest(at_question=at_question):
                reader, writer = os.pipe()
                self.terminal = Terminal([PROGRAM, "/h"], stdout=writer)
                self.addCleanup(self.terminal.close)
                os.close(writer)
                with open(reader, "rb", buffering=0) as output:
                    seen = b""
                    while not seen.endswith(PROMPT):
                        seen += output.read(1)
                    if at_question:
                        self.terminal.send(b"1\r")
                        while not seen.endswith(QUESTION):
                            seen += output.read(1)
                self.terminal.send(b"1")
                self.assertEqual(self.terminal.wait(), -signal.SIGPIPE)
                self.assert_settings_restored()
                self.terminal.close()

    def test_a_terminal_that_goes_away(self):
        """Closing the terminal ends the program by SIGHUP, even when its
        read finds the end of input first (the system wakes the read before
        it sends SIGHUP); started with SIGHUP ignored, as under nohup, the
        input ends there, as after N with the status reached."""
        for ignoring, at_question in itertools.product(((), (signal.SIGHUP,)), (False, True)):
            with self.subTest(ignoring=ignoring, at_question=at_question):
                terminal = self.reach_prompt(ignoring=ignoring)
                if at_question:
                    terminal.send(b"zz\r")
                    terminal.read_until(QUESTION)
                else:
                    terminal.send(b"12")
                    terminal.read_until(b"12")
                terminal.hang_up()
                as_after_n = 1 if at_question else 0
                self.assertEqual(terminal.wait(), as_after_n if ignoring else -signal.SIGHUP)
                terminal.close()


def process_status(pid):
    """The fields of /proc/PID/status, by name."""
    with open(f"/proc/{pid}/status") as status:
        return dict(line.rstrip("\n").split(":\t", 1) for line in status)


def has_signal(mask, signal_number):
    """Whether a signal mask as /proc/PID/status shows it holds the signal."""
    return int(mask, 16) & (1 << (signal_number - 1)) != 0


class JobControlWithoutAShell(TerminalTest):
    """The program leads a session of its own here, so that no process in
    the session can continue it: its process group is orphaned. A Ctrl-Z is
    then discarded by the system, after the program has given the terminal
    back for it, and no SIGCONT follows."""

    def test_ctrl_z_when_orphaned_goes_on_with_the_read(self):
        """The read takes the terminal back by itself and shows its line
        again after the key, as after a stop and a continue, every time."""
        terminal = self.reach_prompt("/h")
        terminal.send(b"12")
        terminal.read_until(b"12")
        for _ in range(2):
            terminal.send(b"\x1a")
            self.assertEqual(terminal.read_until(PROMPT + b"12"), on_terminal(b"^Z" + PROMPT + b"12"))
        terminal.send(b"3\r")
        self.assertEqual(terminal.read_until(QUESTION),
                         on_terminal(b"3\r" + results(hexadecimal=b"7B")))
        terminal.send(b"N")
        self.assertEqual(terminal.wait(), 0)
        self.assert_settings_restored()

    def held_writing(self):
        """Whether the program waits for the terminal to take its output,
        between two reads: the terminal is in the user's settings."""
        pid = self.terminal.process.pid
        with open(f"/proc/{pid}/syscall") as syscall:
            writing = syscall.read().split()[0] in ("1", "20")  # write, writev
        return process_state(pid) == "S" and writing and not self.terminal.reading()

    def wait_until_taken(self, signal_number, state):
        """Until the program has taken the signal sent to it, and is in the
        state given."""
        pid = self.terminal.process.pid

        def taken():
            status = process_status(pid)
            pending = has_signal(status["SigPnd"], signal_number) or has_signal(status["ShdPnd"], signal_number)
            return not pending and status["State"].startswith(state)

        harness.wait_for(taken, f"the program to take {signal.Signals(signal_number).name}")

    def test_a_stop_and_continue_between_reads_change_nothing(self):
        """Stopped and continued while it writes between two reads (here
        with its output held by Ctrl-S), the program leaves the terminal in
        the user's settings, shows no key, and has SIGCONT unblocked, so that
        the next read takes no continue for its own and shows the question
        once."""
        terminal = self.reach_prompt("/h")
        terminal.send(b"5\r")
        terminal.read_until(QUESTION)
        terminal.send(b"\x13\t")  # the output held, and an invalid choice
        harness.wait_for(self.held_writing, "the program to wait for its output to be taken")
        pid = terminal.process.pid
        self.assertFalse(has_signal(process_status(pid)["SigBlk"], signal.SIGCONT))
        os.kill(pid, signal.SIGTSTP)
        self.wait_until_taken(signal.SIGTSTP, "S")
        os.kill(pid, signal.SIGSTOP)
        self.wait_until_taken(signal.SIGSTOP, "T")
        os.kill(pid, signal.SIGCONT)
        self.wait_until_taken(signal.SIGCONT, "S")
        self.assertFalse(terminal.reading())
        os.write(terminal.master, b"\x11")
        self.assertEqual(terminal.read_until(QUESTION), on_terminal(TEXTS["choice"] + QUESTION))
        terminal.send(b"N")
        self.assertEqual(terminal.wait(), 0)
        self.assert_settings_restored()
        self.assertEqual(terminal.rest(), b"N")

    def test_an_ending_signal_between_reads_shows_no_key(self):
        """Ended while it writes between two reads, the program leaves the
        terminal, in the user's settings, as it is, and shows no key: the
        output it was held in the middle of ends with it."""
        terminal = self.reach_prompt("/h")
        terminal.send(b"5\r")
        terminal.read_until(QUESTION)
        terminal.send(b"\x13\t")
        harness.wait_for(self.held_writing, "the program to wait for its output to be taken")
        os.kill(terminal.process.pid, signal.SIGINT)
        os.write(terminal.master, b"\x11")
        self.assertEqual(terminal.wait(), -signal.SIGINT)
        self.assert_settings_restored()
        self.assertEqual(terminal.rest(), b"")

    def test_an_ending_signal_before_the_first_read_leaves_the_terminal_alone(self):
        """Ended while its first output is held, before it ever read, the
        program has nothing of its own to give back, and leaves the user's
        settings as they are. (The output is held from before the start.)"""
        hold_output = ("import os, signal, sys, termios; termios.tcflow(0, termios.TCOOFF); "
                       "signal.signal(signal.SIGPIPE, signal.SIG_DFL); "
                       "os.execv(sys.argv[1], sys.argv[1:])")
        self.terminal = Terminal([sys.executable, "-c", hold_output, PROGRAM, "/h"])
        self.addCleanup(self.terminal.close)
        harness.wait_for(self.held_writing, "the program to wait for its output to be taken")
        os.kill(self.terminal.pid, signal.SIGTERM)
        self.assertEqual(self.terminal.wait(), -signal.SIGTERM)
        self.assert_settings_restored()

    def test_a_signal_key_between_reads_is_shown_by_the_terminal_alone(self):
        """The key typed while the program writes between two reads meets the
        user's settings, whose echo shows it; the program shows it no more."""
        terminal = self.reach_prompt("/h")
        terminal.send(b"5\r")
        terminal.read_until(QUESTION)
        terminal.send(b"\x13\t")
        harness.wait_for(self.held_writing, "the program to wait for its output to be taken")
        os.write(terminal.master, b"\x03")
        self.assertEqual(terminal.wait(), -signal.SIGINT)
        self.assert_settings_restored()
        self.assertEqual(terminal.rest().count(b"^C"), 1)


def process_state(pid):
    """The state letter of a process, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError):
        return None


class Job(Terminal):
    """The program as the foreground job of a parent that leads the
    terminal's session and never touches its settings (job_parent.py), so
    that what the settings are after the run is what the program left, and
    a stop really stops it: its group is not orphaned."""

    PARENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "job_parent.py")

    def __init__(self, argv, shell=False, **how):
        """shell: the parent takes the foreground back at each stop, as a
        shell does (stopped() then says so)."""
        reading, writing = os.pipe()
        parent = [sys.executable, self.PARENT] + (["--shell"] if shell else [])
        super().__init__([*parent, str(writing), *argv], pass_fds=(writing,), **how)
        os.close(writing)
        self.report = os.fdopen(reading, "rb", buffering=0)
        self.pid = int(self.report.readline())

    def report_line(self, what):
        if not select.select([self.report], [], [], PATIENCE)[0]:
            raise AssertionError(f"waited for {what}")
        return self.report.readline()

    def stopped(self):
        """Until the parent has taken the foreground back from the stopped
        program."""
        line = self.report_line("the program to stop")
        assert line == b"stopped\n", line

    def ended(self):
        """How the program ended: its exit code, or minus its signal."""
        line = self.report_line("the program to end")
        self.report.close()
        self.process.wait(PATIENCE)
        return int(line)

    def state(self):
        return process_state(self.pid)

    def close(self):
        if self.process.poll() is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if not self.report.closed:
            self.report.close()
        super().close()


# Every signal that ends a process unless it is handled, and can be caught:
# whichever comes, the terminal must be the user's again. The real-time
# signals are sampled (the first that no C library keeps for itself, one
# in the middle, the last): the program handles them all alike.
ENDING_SIGNALS = [getattr(signal, name) for name in (
    "SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE",
    "SIGUSR1", "SIGSEGV", "SIGUSR2", "SIGPIPE", "SIGALRM", "SIGTERM", "SIGSTKFLT",
    "SIGXCPU", "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGIO", "SIGPWR", "SIGSYS")]
REAL_TIME_SIGNALS = [35, 50, signal.SIGRTMAX]


def signal_name(signal_number):
    try:
        return signal.Signals(signal_number).name
    except ValueError:
        return f"SIGRTMIN+{signal_number - signal.SIGRTMIN}"


class SignalsAtEveryMoment(unittest.TestCase):
    """Each ending signal, sent from outside at each moment of a read (the
    prompt with a line typed, the question, an echo held by Ctrl-S, and
    stopped at the prompt): the terminal's settings exactly the user's after
    the run, and the program ended by that signal."""

    signals = ENDING_SIGNALS + REAL_TIME_SIGNALS

    def reach(self, moment):
        job = Job([PROGRAM, "/h"])
        self.addCleanup(job.close)
        job.read_until(PROMPT)
        if moment == "question":
            job.send(b"5\r")
            job.read_until(QUESTION)
            job.wait_until_reading()
        elif moment == "held":
            job.send(b"\x13" b"1")
            harness.wait_for(job.stuck, "the program to take the keys")
        else:
            job.send(b"12")
            job.read_until(b"12")
        if moment == "stopped":
            os.kill(job.pid, signal.SIGTSTP)
            harness.wait_for(lambda: job.state() == "T", "the program to stop")
            self.assertEqual(job.stty(), job.user_settings, "while stopped")
        return job

    def test_each_signal_at_each_moment(self):
        for signal_number, moment in itertools.product(
                self.signals, ("prompt", "question", "held", "stopped")):
            with self.subTest(signal=signal_name(signal_number), moment=moment):
                job = self.reach(moment)
                os.kill(job.pid, signal_number)
                if moment == "stopped":
                    os.kill(job.pid, signal.SIGCONT)
                self.assertEqual(job.ended(), -signal_number)
                self.assertEqual(job.stty(), job.user_settings)
                job.close()


class HangUpUnderAParent(unittest.TestCase):
    """The terminal closed while the program, a job of a parent that leads
    the session, reads: the system sends SIGHUP to the parent alone, and
    the program's read meets the end of the terminal's input; it ends by
    SIGHUP all the same, or, started with SIGHUP ignored, as after N."""

    def test_the_run_ends_by_sighup(self):
        for ignoring, at_question in itertools.product(((), (signal.SIGHUP,)), (False, True)):
            with self.subTest(ignoring=ignoring, at_question=at_question):
                job = Job([PROGRAM, "/h"], ignoring=ignoring)
                self.addCleanup(job.close)
                job.read_until(PROMPT)
                if at_question:
                    job.send(b"zz\r")
                    job.read_until(QUESTION)
                else:
                    job.send(b"12")
                    job.read_until(b"12")
                job.wait_until_reading()
                job.hang_up()
                as_after_n = 1 if at_question else 0
                self.assertEqual(job.ended(), as_after_n if ignoring else -signal.SIGHUP)
                job.close()

    def test_the_session_s_leader_ending_ends_the_run_with_the_terminal_given_back(self):
        """The session's leader gone (its window closed, the shell ended
        first), the system sends the foreground SIGHUP and the terminal
        controls no session any more: it is still the program's to give
        back."""
        job = Job([PROGRAM, "/h"])
        self.addCleanup(job.close)
        job.read_until(PROMPT)
        job.send(b"12")
        job.read_until(b"12")
        job.process.kill()
        job.process.wait()
        harness.wait_for(lambda: job.state() in (None, "Z"), "the program to end")
        self.assertEqual(job.stty(), job.user_settings)


class StoppedFromOutside(unittest.TestCase):
    """SIGTSTP, SIGTTIN or SIGTTOU sent from outside during a read: the
    terminal is the user's while the program is stopped, ours again once it
    is continued, and the line is shown again, as after Ctrl-Z."""

    def test_each_stop_gives_the_terminal_back_until_continued(self):
        for signal_number in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
            with self.subTest(signal=signal_number.name):
                job = Job([PROGRAM, "/h"])
                self.addCleanup(job.close)
                job.read_until(PROMPT)
                job.send(b"12")
                job.read_until(b"12")
                os.kill(job.pid, signal_number)
                harness.wait_for(lambda: job.state() == "T", "the program to stop")
                self.assertEqual(job.stty(), job.user_settings)
                os.kill(job.pid, signal.SIGCONT)
                self.assertTrue(job.read_until(PROMPT + b"12").endswith(on_terminal(PROMPT + b"12")))
                job.send(b"3\r")
                self.assertEqual(job.read_until(QUESTION),
                                 on_terminal(b"3\r" + results(hexadecimal=b"7B")))
                job.send(b"N")
                self.assertEqual(job.ended(), 0)
                self.assertEqual(job.stty(), job.user_settings)
                job.close()

    def test_an_ending_signal_in_the_background_leaves_the_shell_s_terminal_alone(self):
        """Stopped, with the terminal the shell's again and in the shell's
        own settings, then ended (kill %1): the program has nothing to give
        back, and must not set a terminal that is no longer its own."""
        job = Job([PROGRAM, "/h"], shell=True)
        self.addCleanup(job.close)
        job.read_until(PROMPT)
        job.send(b"12")
        job.read_until(b"12")
        os.kill(job.pid, signal.SIGTSTP)
        job.stopped()
        subprocess.run(["stty", "-echo", "-icanon", "min", "1"], stdin=job.slave, check=True)
        shell_settings = job.stty()
        os.kill(job.pid, signal.SIGTERM)
        os.kill(job.pid, signal.SIGCONT)
        self.assertEqual(job.ended(), -signal.SIGTERM)
        self.assertEqual(job.stty(), shell_settings)

    def test_a_stop_that_cannot_be_caught_shows_the_line_again(self):
        """Stopped by SIGSTOP, which no handler sees, the program is told of
        the continue alone, and shows the line again then too."""
        job = Job([PROGRAM, "/h"])
        self.addCleanup(job.close)
        job.read_until(PROMPT)
        job.send(b"12")
        job.read_until(b"12")
        os.kill(job.pid, signal.SIGSTOP)
        harness.wait_for(lambda: job.state() == "T", "the program to stop")
        os.kill(job.pid, signal.SIGCONT)
        self.assertEqual(job.read_until(PROMPT + b"12"), on_terminal(PROMPT + b"12"))
        job.send(b"3\r")
        self.assertEqual(job.read_until(QUESTION), on_terminal(b"3\r" + results(hexadecimal=b"7B")))


READY = b"READY> "


def stopped_with_a_line_typed(shell):
    """Starts the program in the shell, types 12 at its prompt and stops it
    with Ctrl-Z; gives its process id."""
    shell.send(PROGRAM.encode() + b" /h\r")
    shell.read_until(PROMPT)
    shell.send(b"12")
    shell.read_until(b"12")
    shell.send(b"\x1a")
    shell.read_until(READY)
    shell.send(b"jobs -p\r")
    return int(re.findall(rb"(\d+)\r\n", shell.read_until(READY))[-1])


class Suspending(unittest.TestCase):
    """Ctrl-Z and fg, and the job's signals, from a real interactive shell
    with job control."""

    def interactive_shell(self, first_command=b"", cwd=None):
        """bash with job control, at its prompt READY> once first_command has
        run. The command line's echo holds READY> too, so it is read twice."""
        shell = Terminal(["bash", "--norc", "--noprofile", "-i"], cwd=cwd)
        self.addCleanup(shell.close)
        shell.send(b"PS1='READY> '" + (b"; " + first_command if first_command else b"") + b"\r")
        shell.read_until(READY)
        shell.read_until(READY)
        return shell

    def wait_for_state(self, pid, states, message):
        harness.wait_for(lambda: process_state(pid) in states, message)

    def wait_for_the_shell_to_see_it_stopped(self, shell, pid):
        """A job that stops in the background is stopped for the shell only
        once it has taken the news; until then it takes the job for running,
        and its fg gives it the terminal without continuing it."""
        self.wait_for_state(pid, ("T",), "the program never stopped")

        def seen_stopped():
            shell.send(b"jobs\r")
            return b"Stopped" in shell.read_until(READY)

        harness.wait_for(seen_stopped, "the shell to see the job stopped")

    def test_ctrl_z_then_fg_shows_the_line_again_and_goes_on(self):
        # The shell saves the settings in a folder of this run's own, so that
        # checks running side by side never share a file.
        folder = tempfile.TemporaryDirectory(prefix="quorvane-terminal-")
        self.addCleanup(folder.cleanup)
        shell = self.interactive_shell(b"stty -g > settings.before", cwd=folder.name)
        shell.send(PROGRAM.encode() + b" /h\r")
        shell.read_until(PROMPT)
        shell.send(b"12")
        shell.read_until(b"12")
        shell.send(b"\x1a")
        # The key is shown, as the terminal shows it for other programs, and
        # the shell reports the stopped job on a line of its own.
        self.assertTrue(shell.read_until(READY).startswith(b"^Z\r\n[1]+  Stopped"))
        shell.send(b"stty -g > settings.suspended; fg\r")
        shell.read_until(b"fg\r\n")
        # The shell names the job it brings back; then the prompt and the
        # line typed so far are on the screen again, and the line goes on.
        shell.read_until(PROGRAM.encode() + b" /h\r\n")
        self.assertEqual(shell.read_until(b"12"), on_terminal(PROMPT + b"12"))
        shell.send(b"3\r")
        self.assertIn(on_terminal(results(hexadecimal=b"7B")), shell.read_until(QUESTION))
        # At the question, the question comes back.
        shell.send(b"\x1a")
        shell.read_until(READY)
        shell.send(b"fg\r")
        shell.read_until(PROGRAM.encode() + b" /h\r\n")
        self.assertEqual(shell.read_until(QUESTION), on_terminal(QUESTION))
        shell.send(b"N")
        shell.read_until(READY)
        shell.send(b"stty -g > settings.after; exit\r")
        shell.wait()
        settings = {}
        for name in ("settings.before", "settings.suspended", "settings.after"):
            with open(os.path.join(folder.name, name), "rb") as f:
                settings[name] = f.read()
        for name in ("settings.suspended", "settings.after"):
            self.assertEqual(settings[name], settings["settings.before"], name)

    def test_under_sh_c_ctrl_c_and_ctrl_backslash_end_the_script_too(self):
        """The keys' signals reach the whole job, as the terminal sends them:
        the shell script the program runs in ends by the same signal, and
        goes no further."""
        for key, signal_number in ((b"\x03", signal.SIGINT), (b"\x1c", signal.SIGQUIT)):
            with self.subTest(signal=signal_number.name):
                shell = self.interactive_shell()
                script = shlex.join([PROGRAM, "/h"]) + "; echo went on"
                shell.send(b"sh -c " + shlex.quote(script).encode() + b"\r")
                shell.read_until(PROMPT)
                shell.send(key)
                shown = shell.read_until(READY)
                shell.send(b"echo status $?\r")
                shown += shell.read_until(READY)
                self.assertIn(f"status {128 + signal_number}\r\n".encode(), shown)
                self.assertNotIn(b"went on", shown)
                shell.close()

    def test_ctrl_z_under_a_shell_that_leaves_the_terminal_alone(self):
        """dash, unlike bash, neither saves a stopped job's terminal settings
        nor puts its own back: what it reads its next command with is what
        the program gave back at the stop. dash reads in the terminal's own
        line mode, so its commands go in once its prompt is there."""
        folder = tempfile.TemporaryDirectory(prefix="quorvane-terminal-")
        self.addCleanup(folder.cleanup)
        shell = Terminal(["dash", "-i"], cwd=folder.name)
        self.addCleanup(shell.close)
        os.write(shell.master, b"PS1='READY> '; stty -g > settings.before\r")
        shell.read_until(READY)
        shell.read_until(READY)
        os.write(shell.master, PROGRAM.encode() + b" /h\r")
        shell.read_until(PROMPT)
        shell.send(b"12")
        shell.read_until(b"12")
        shell.send(b"\x1a")
        shell.read_until(READY)
        os.write(shell.master, b"stty -g > settings.suspended; fg\r")
        shell.read_until(b"fg\r\n")
        self.assertTrue(shell.read_until(PROMPT + b"12").endswith(on_terminal(PROMPT + b"12")))
        shell.send(b"3\r")
        self.assertIn(on_terminal(results(hexadecimal=b"7B")), shell.read_until(QUESTION))
        shell.send(b"N")
        shell.read_until(READY)
        with open(os.path.join(folder.name, "settings.before"), "rb") as before, \
                open(os.path.join(folder.name, "settings.suspended"), "rb") as suspended:
            self.assertEqual(suspended.read(), before.read())

    def test_kill_ends_a_stopped_run(self):
        """A signal that ends the program, sent while it is stopped, ends it
        then and there: the terminal was given back at the stop, so there is
        nothing to take from the shell that now has it."""
        shell = self.interactive_shell()
        program = stopped_with_a_line_typed(shell)
        shell.send(b"kill %1\r")
        self.wait_for_state(program, (None, "Z"), "the program is still there")

    def test_bg_stops_again_and_fg_goes_on_with_the_line(self):
        """Sent on in the background, the run stops again at once, as a
        reading program does there; fg then shows the line once, and the
        keys are read as before, with the program's echo alone."""
        shell = self.interactive_shell()
        program = stopped_with_a_line_typed(shell)
        shell.send(b"bg\r")
        shell.read_until(READY)
        self.wait_for_the_shell_to_see_it_stopped(shell, program)
        shell.send(b"fg\r")
        shell.read_until(b"fg\r\n")
        shown = shell.read_until(PROMPT + b"12")
        shell.send(b"3\r")
        shown += shell.read_until(QUESTION)
        self.assertEqual(shown.count(on_terminal(PROMPT)), 1)
        self.assertTrue(shown.endswith(on_terminal(PROMPT + b"123\r" + results(hexadecimal=b"7B"))))
        shell.send(b"N")
        shell.read_until(READY)

    def test_started_in_the_background_then_fg_shows_the_prompt_once(self):
        shell = self.interactive_shell()
        shell.send(PROGRAM.encode() + b" /h &\r")
        job = shell.read_until(READY)
        program = int(job.rsplit(b"[1] ", 1)[1].split()[0])
        # It stops when it takes the terminal for its first read.
        self.wait_for_the_shell_to_see_it_stopped(shell, program)
        shell.send(b"fg\r")
        shell.read_until(b"fg\r\n")
        shown = shell.read_until(PROMPT)
        shell.send(b"5\r")
        shown += shell.read_until(QUESTION)
        self.assertEqual(shown.count(on_terminal(PROMPT)), 1)
        self.assertTrue(shown.endswith(on_terminal(PROMPT + b"5\r" + results(hexadecimal=b"5"))))
        shell.send(b"N")
        shell.read_until(READY)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv[1])
    sys.exit(harness.run_unittests(1))
