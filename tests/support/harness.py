# SPDX-License-Identifier: MIT
"""What the Python runners of the tests share: the table of runs and its
named texts, counted checks that end in one summary line and exit code (or
unittest cases that end the same way), one judge of a whole run, a bounded
wait for a state, the conversation every program is held to, the record of
a run's retries, and a program typed at on a terminal, in tmux.

Each runner finds this module through one line, the same in all of them:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
"""

import os
import re
import select
import shutil
import subprocess
import sys
import time
import unittest

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TESTS, "runs"))
import table  # noqa: E402  (the table's only reader, for the runners)

# The program's texts, by the table's names for them.
TEXTS = table.texts()

# The most characters a number has, as the core defines it.
with open(os.path.join(TESTS, "..", "src", "core", "number_text.h")) as header:
    NUMBER_CAPACITY = int(re.search(r"numberTextSize = (\d+);", header.read()).group(1)) - 1

# The status of a run whose output could not be written, as the hosts
# define it (the Node.js host states it too).
with open(os.path.join(TESTS, "..", "src", "host", "write_failure.h")) as header:
    WRITE_FAILED_STATUS = int(re.search(r"writeFailedStatus = (\d+);", header.read()).group(1))

# How long a wait for a state may take before it counts as a failure: far
# above what any state takes on a loaded two-core machine, so that it only
# ever ends a wait for a state that never comes.
PATIENCE = 60.0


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


def judge(checks, name, expected, output, code):
    """One whole run judged against the table's (or a case made from it):
    its output byte for byte, and its return code; where the output
    differs, the bytes around the first difference are shown."""
    same = checks.expect(name, output == expected.output and code == expected.code,
                         f"code {code}, expected {expected.code}")
    if output != expected.output:
        table.report_difference(output, expected.output)
    return same


def results(decimal=None, hexadecimal=None, binary=None):
    """What the program writes for a number in the notations given (each the
    digits alone), and the question after them."""
    shown = b""
    if decimal is not None:
        shown += TEXTS["dec"] + decimal
    if hexadecimal is not None:
        shown += TEXTS["hex"] + hexadecimal + b"H"
    if binary is not None:
        shown += TEXTS["bin"] + binary + b"B"
    return shown + TEXTS["ask"]


def wait_for(state, what, timeout=PATIENCE, poll=0.005):
    """Polls state() until it gives something true, and gives that; fails
    with what once timeout seconds have passed."""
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


class Conversation:
    """The program on two pipes, driven the way a person at a keyboard or a
    script that waits for answers drives it: each input is written only once
    all the output it answers has arrived."""

    def __init__(self, command, environment=None):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=environment)
        self.output = self.process.stdout.fileno()

    def expect(self, wanted):
        """Reads exactly as many bytes as wanted, or fewer when time runs out."""
        got = b""
        deadline = time.monotonic() + PATIENCE
        while len(got) < len(wanted):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.output], [], [], left)[0]:
                break
            chunk = os.read(self.output, len(wanted) - len(got))
            if not chunk:
                break
            got += chunk
        return got

    def say(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def finish(self):
        """What else the program writes before it ends, and its code."""
        self.process.stdin.close()
        rest = self.expect(b"\0" * 4096)
        try:
            return rest, self.process.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return rest, "no end"


def check_conversation(program, checks, launcher=(), environment=None, **_):
    """Every prompt and every answer arrives before the program waits for the
    next input, whichever way the input's lines end and however it is cut.
    The launcher (wine, say) goes in front of the program."""
    def command(arguments):
        return [*launcher, program, *arguments]

    opening = subprocess.run(command([]), input=b"", stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, env=environment, timeout=PATIENCE).stdout
    prompt = TEXTS["prompt"]
    conversations = [
        ("no parameters", [], [
            (None, opening),
            (b"255\n", results(b"255", b"FF", b"11111111")),
            (b"x", TEXTS["choice"] + TEXTS["ask"]),
            (b"\ny", prompt),
            (b"12z\r", TEXTS["invalid"] + TEXTS["ask"]),
            (b"\nY", prompt),
            (b"\n1Ah\r\n", results(b"26", b"1A", b"11010")),
            (b"Y\r\n", prompt),
            (b"6", b""),
            (b"5535\n", results(b"65535", b"FFFF", b"1" * 16)),
            (b"N", None),
        ], 1),
        ("a number argument", ["1Ah", "/b"], [
            (None, results(binary=b"11010")),
            (b"y", prompt),
            (b"7\n", results(binary=b"111")),
            (b"n\n", None),
        ], 0),
    ]
    for name, arguments, steps, code in conversations:
        talk = Conversation(command(arguments), environment)
        for said, answer in steps:
            if said is not None:
                talk.say(said)
            if answer is None:
                break
            got = talk.expect(answer)
            checks.expect(f"{name}: the answer to {said!r}", got == answer,
                          f"got {got!r}, waiting for {answer[len(got):len(got) + 40]!r}")
            if got != answer:
                break
        rest, ended = talk.finish()
        checks.expect(f"{name}: nothing after the last answer", rest == b"", repr(rest[:80]))
        checks.expect(f"{name}: code", ended == code, f"code {ended}")


class TerminalProgram:
    """A program on a tmux pane of the given size, with no shell and no status
    line, as a person at a terminal has it. Each key is sent only once the
    program has read all of the last one and waits in a read for more, as a
    person would type; the screen can be read with all that has scrolled off
    it, and the program's exit status as a shell gives it."""

    # The system calls in which a program waits for input, by number, with
    # the argument that holds the timeout, or None for read, which has none.
    # A wait with a timeout (the pause that ends a key) is still reading.
    WAITS = {
        "x86_64": {0: None, 7: 3, 23: 5, 270: 5, 271: 3},
        "aarch64": {63: None, 72: 5, 73: 3},
    }[os.uname().machine]
    NO_TIMEOUT = {"0x0", "0xffffffffffffffff", "0xffffffff"}

    def __init__(self, argv, rows, columns, folder):
        os.makedirs(folder, exist_ok=True)
        self.socket = os.path.join(folder, "tmux")
        config = os.path.join(folder, "tmux.conf")
        with open(config, "w") as out:
            out.write("set -g remain-on-exit on\nset -g remain-on-exit-format ''\n"
                      "set -g status off\nset -g history-limit 10000\n")
        self.output = os.path.join(folder, "output")
        self.tmux("-f", config, "new-session", "-d", "-x", str(columns), "-y", str(rows),
                  "--", *argv)
        self.tmux("pipe-pane", "-o", f"cat > {self.output}")
        self.pid = int(self.show("#{pane_pid}"))

    def tmux(self, *arguments):
        return subprocess.run([shutil.which("tmux"), "-S", self.socket, *arguments], check=True,
                              capture_output=True, text=True).stdout

    def show(self, format):
        return self.tmux("display-message", "-p", format).strip()

    def close(self):
        subprocess.run([shutil.which("tmux"), "-S", self.socket, "kill-server"], capture_output=True)

    def process_state(self):
        """The program's state letter and the wait status it left, from
        /proc; None once it has been reaped."""
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (FileNotFoundError, ProcessLookupError):
            return None
        return fields[0], int(fields[-1])

    def status(self):
        """None while the program runs, then its exit status as a shell
        gives it. tmux sometimes never reaps the program, so a zombie's
        status is read from /proc."""
        state = self.process_state()
        if state is None:
            status, signal = self.show("#{pane_dead_status}|#{pane_dead_signal}").split("|")
        elif state[0] in "ZX":
            status, signal = os.WEXITSTATUS(state[1]), os.WIFSIGNALED(state[1]) and os.WTERMSIG(state[1])
        else:
            return None
        return 128 + int(signal) if signal else int(status)

    def ended(self):
        state = self.process_state()
        return state is None or state[0] in "ZX"

    def bytes_read(self):
        with open(f"/proc/{self.pid}/io") as io:
            for line in io:
                if line.startswith("rchar:"):
                    return int(line.split()[1])

    def waits_in_read(self):
        """Whether the program waits for input with no timeout."""
        with open(f"/proc/{self.pid}/syscall") as call:
            fields = call.read().split()
        if not fields[0].isdigit() or int(fields[0]) not in self.WAITS:
            return False
        timeout = self.WAITS[int(fields[0])]
        return timeout is None or fields[timeout] in self.NO_TIMEOUT

    def wait(self, condition, what):
        def reached():
            try:
                return self.ended() or condition()
            except (FileNotFoundError, ProcessLookupError):
                return True  # the program has just ended
        wait_for(reached, what, poll=0.002)

    def type(self, data):
        self.wait(self.waits_in_read, "the program to come back to a read")
        before = self.bytes_read()
        self.tmux("send-keys", "-H", *(f"{byte:02x}" for byte in data))
        self.wait(lambda: self.bytes_read() >= before + len(data), "the program to read a key")

    def settle(self):
        self.wait(self.waits_in_read, "the program to come back to a read")

    def lines(self):
        """Every line shown since the start, those scrolled off included,
        each without its trailing blanks, and no blank line at the end."""
        return trimmed_lines(self.tmux("capture-pane", "-p", "-S", "-").split("\n"))

    def bells(self):
        with open(self.output, "rb") as output:
            return output.read().count(b"\a")


def trimmed_lines(lines):
    """Lines as a screen shows them: trailing blanks (and no-break spaces) and
    blank lines at the end left off."""
    lines = [line.replace("\xa0", " ").rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def run_unittests(taken):
    """Runs the unittest cases of the runner's own module, given the command
    line's arguments after the runner's first `taken`; prints the summary
    line every runner prints and gives the exit code."""
    result = unittest.main(module="__main__", argv=sys.argv[:1] + sys.argv[1 + taken:],
                           exit=False, verbosity=2).result
    # A failed subtest counts against the test it is part of.
    failed = len({getattr(test, "test_case", test).id() for test, _ in result.failures + result.errors})
    print(f"{result.testsRun - failed} passed, {failed} failed")
    return 1 if failed else 0
