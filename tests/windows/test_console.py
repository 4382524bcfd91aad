#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""quorvane.exe on a console under wine, in tmux, as a person at a Windows
console meets it: what the screen shows while typing, what the program sends
to the console byte for byte, single-key answers, Ctrl-C, and the exit code
and the console's modes after every ending.

Each run starts the program through console_probe.exe, which outlives it on
the same console and then writes how it ended: "[exit CODE, console as
before]" when the console's modes are those it found. Keys are sent only once
the screen shows the program waiting for them.

What wine cannot show: Ctrl-Break and Ctrl-Z, which the terminal under wine
takes as signals of its own; the bell, which wine's console swallows (it is
seen in the bytes sent to the console instead).

usage: test_console.py quorvane.exe console_probe.exe WINEPREFIX
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402
import wine  # noqa: E402
from harness import TEXTS  # noqa: E402

PROGRAM = PROBE = PREFIX = None  # set from the command line


def on_screen(name):
    """The table's text as a line of the screen shows it, blanks at its end dropped."""
    return TEXTS[name].decode("latin-1").strip("\r\n").rstrip()


PROMPT = on_screen("prompt")
QUESTION = on_screen("ask")
STATUS_CONTROL_C_EXIT = "C000013A"


# How long a wait for the screen may take before it counts as a failure. A
# console started in a new prefix, beside the other tests on a small machine,
# has been seen to take ten seconds to show the program (wine starts its
# desktop process again), so the bound is well above that.
WAIT_SECONDS = harness.PATIENCE


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineConsole:
    """tmux with the program on a console of its own; output may go to a
    file instead of the screen."""

    def __init__(self, arguments, output_file=None):
        # A socket in a folder of its own: a name made from the object's id
        # came back for the next console while the last one's server was
        # still ending, and tmux could not start a session on it.
        self.folder = tempfile.mkdtemp(prefix="quorvane-wine-console-")
        self.socket = os.path.join(self.folder, "tmux")
        command = ["wine", PROBE, windows_path(PROGRAM), *arguments]
        shell = " ".join(shlex.quote(word) for word in command)
        if output_file:
            shell += " >" + shlex.quote(output_file)
        shell += " 2>/dev/null; sleep 600"
        env = " ".join(f"{name}={shlex.quote(value)}" for name, value in
                       wine.environment(PREFIX).items() if name.startswith("WINE"))
        self.tmux("new-session", "-d", "-x", "80", "-y", "24", f"env -u DISPLAY {env} {shell}")

    def tmux(self, *arguments):
        done = subprocess.run(["tmux", "-S", self.socket, *arguments], capture_output=True,
                              stdin=subprocess.DEVNULL)
        if done.returncode != 0:
            raise AssertionError(f"tmux {arguments[0]} ended with {done.returncode}: "
                                 f"{done.stderr.decode(errors='replace').strip()}")
        return done.stdout

    def screen(self):
        """The screen's lines, trailing blanks and empty lines dropped."""
        lines = self.tmux("capture-pane", "-p").decode("utf-8").split("\n")
        while lines and not lines[-1].strip():
            lines.pop()
        return [line.rstrip() for line in lines]

    def wait_for(self, *last_lines, timeout=WAIT_SECONDS):
        """Waits until the screen ends with the given lines; gives the screen."""
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if screen[-len(last_lines):] == list(last_lines):
                return screen
            if time.monotonic() > deadline:
                raise AssertionError(f"waited for {last_lines!r}, screen is {screen!r}")
            time.sleep(0.05)

    def type(self, text):
        self.tmux("send-keys", "-l", text)

    def press(self, *keys):
        self.tmux("send-keys", *keys)

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)


def wait_for_file(path, ending, timeout=WAIT_SECONDS):
    deadline = time.monotonic() + timeout
    while True:
        try:
            with open(path, "rb") as f:
                data = f.read()
        except FileNotFoundError:  # the shell in tmux has not made it yet
            data = b""
        if data.endswith(ending):
            return data
        if time.monotonic() > deadline:
            raise AssertionError(f"waited for {ending!r}, file holds {data[-200:]!r}")
        time.sleep(0.05)


class ConsoleTest(unittest.TestCase):
    def start(self, *arguments, output_file=None):
        console = WineConsole(arguments, output_file)
        self.addCleanup(console.close)
        return console


class Screen(ConsoleTest):
    def test_editing_extended_keys_and_answers(self):
        console = self.start("/d")
        console.wait_for(PROMPT)
        console.type("12")
        console.press("BSpace")
        console.type("3é")  # shown in the console's code page, erased as one character
        console.wait_for(PROMPT + " 13é")
        console.press("BSpace", "Left", "F1", "Delete", "Up", "Enter")
        console.wait_for(PROMPT + " 13", on_screen("dec") + " 13", QUESTION)
        console.press("Up")  # an extended key is one answer, not echoed
        console.wait_for(QUESTION, on_screen("choice"), QUESTION)
        console.type("x")
        console.wait_for(QUESTION + " x", on_screen("choice"), QUESTION)
        console.type("y")
        console.wait_for(QUESTION + " y", PROMPT)
        console.type("zz")
        console.press("Enter")
        console.wait_for(PROMPT + " zz", on_screen("invalid"), QUESTION)
        console.type("N")
        console.wait_for(QUESTION + " N", "[exit 00000001, console as before]")

    def test_ctrl_c_at_the_prompt_and_at_the_question(self):
        cases = [
            # what is typed first, the line the program then waits on, and
            # that line with the break shown (the blank after the question is
            # dropped from the screen only while nothing follows it)
            (["12"], PROMPT + " 12", PROMPT + " 12^C"),
            (["1", "Enter"], QUESTION, QUESTION + " ^C"),
        ]
        for keys, waiting_on, broken in cases:
            with self.subTest(keys=keys):
                console = self.start("/h")
                console.wait_for(PROMPT)
                for key in keys:
                    console.press(key) if key == "Enter" else console.type(key)
                console.wait_for(waiting_on)
                console.press("C-c")
                console.wait_for(broken, "",
                                 f"[exit {STATUS_CONTROL_C_EXIT}, console as before]")
                console.close()

    def test_a_number_argument_then_n(self):
        console = self.start("1Ah", "/b")
        console.wait_for("", on_screen("bin") + " 11010B", QUESTION)
        console.type("n")
        console.wait_for(QUESTION + " n", "[exit 00000000, console as before]")


class EchoBytes(ConsoleTest):
    """With standard output in a file and standard input still the console,
    the echo lands in the file beside the program's texts, byte for byte."""

    def test_limit_bell_erase_and_answer(self):
        with tempfile.TemporaryDirectory() as folder:
            output = os.path.join(folder, "output")
            console = self.start("/d", output_file=output)
            prompt = TEXTS["prompt"]
            question = TEXTS["ask"]
            wait_for_file(output, prompt)
            console.type("00000000000065535" "9")  # the 18th character is refused
            console.press("BSpace", "Enter")
            wait_for_file(output, question)
            console.press("F1")
            wait_for_file(output, question + TEXTS["choice"] + question)
            console.type("n")
            data = wait_for_file(output, b"console as before]")
            self.assertEqual(
                data,
                prompt + b"00000000000065535\a\b \b\r" + TEXTS["dec"] + b"6553"
                + question + TEXTS["choice"] + question + b"n"
                + b"\r\n[exit 00000000, console as before]")


if __name__ == "__main__":
    PROGRAM, PROBE, PREFIX = sys.argv[1:4]
    sys.exit(harness.run_unittests(3))
