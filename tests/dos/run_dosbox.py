#!/usr/bin/env python3
"""Runs the table of whole runs against QUORVANE.COM in DOSBox, headless.

Every case becomes one line of a batch file, with its own input and output
file, so that one DOSBox start runs them all; the batch file records each
return code with IF ERRORLEVEL. The table is written for piped input on a
host; how a DOS run differs from that is stated once, here:

- Input is what the program reads, in the order it reads it: each number
  prompt takes the next line, each question one key together with the line
  end that directly follows it, as on a pipe. DOS is given each line followed
  by CR alone, and each key as its single byte with nothing after it.
- DOS buffered input echoes the typed line and its CR into redirected
  output, so the expected output holds them right after each number prompt.
  A key read at the question is not echoed when input is redirected.
- DOS buffered input never returns at the end of a file and hangs on a line
  longer than it may take, so a case whose input ends before the run's final
  N, or holds a line that is too long, is skipped; so is one whose command
  line the batch file would not pass to the program unchanged.

usage: run_dosbox.py QUORVANE.COM [--dosbox PROGRAM] [--keep]
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "runs"))
import table  # noqa: E402

NUMBER_PROMPT = b"\r\nEnter a number: "
QUESTION = b"\r\nTry another (Y/N) ? "
LINE_LIMIT = 18  # the Enter included, so a line holds at most 17 characters
TAIL_LIMIT = 126

CR, LF = 0x0D, 0x0A
# Bytes that DOS line editing acts on instead of taking them into the line
# (Backspace, Tab, Escape, the break key and the like).
LINE_CONTROL_BYTES = set(range(0x01, 0x20)) | {0x7F}
# Keys DOS character input acts on itself: the break key, and the keys that
# pause output or echo it to the printer.
KEY_CONTROL_BYTES = {0x03, 0x10, 0x13}
# Characters the batch file's command line treats as its own: variables,
# pipes and redirection.
BATCH_SPECIAL = set("%|<>")

# Seconds without a further case finishing before DOSBox counts as hung.
STALL_SECONDS = 8
STARTUP_SECONDS = 10

DOSBOX_CONF = """\
[sdl]
output=surface
[cpu]
core=normal
cycles=fixed 100000
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
oplmode=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[joystick]
joysticktype=none
[dos]
keyboardlayout=none
"""


class Skip(Exception):
    pass


class PipedReads:
    """What the program reads from piped input: lines ended by LF, CR LF or
    a lone CR (or the end of input after some text), and keys, each taking a
    line end that directly follows it."""

    def __init__(self, data):
        self.data = data
        self.at = 0
        self.pending = None  # "lf-after-cr" or "line-end-after-key"

    def _peek(self):
        return self.data[self.at] if self.at < len(self.data) else None

    def _take_pending_line_end(self):
        pending, self.pending = self.pending, None
        byte = self._peek()
        if pending is None or byte is None:
            return
        if byte == LF:
            self.at += 1
        elif byte == CR and pending == "line-end-after-key":
            self.at += 1
            self.pending = "lf-after-cr"
            self._take_pending_line_end()

    def line(self):
        """The line's bytes, or None at the end of input."""
        self._take_pending_line_end()
        if self._peek() is None:
            return None
        start = self.at
        while self._peek() not in (None, CR, LF):
            self.at += 1
        line = self.data[start : self.at]
        if self._peek() is not None:
            self.pending = "lf-after-cr" if self._peek() == CR else None
            self.at += 1
        return line

    def key(self):
        """The key's byte (CR for any Enter), or None at the end of input."""
        self._take_pending_line_end()
        byte = self._peek()
        if byte is None:
            return None
        self.at += 1
        if byte in (CR, LF):
            self.pending = "lf-after-cr" if byte == CR else None
            return CR
        self.pending = "line-end-after-key"
        return byte


@dataclass
class DosCase:
    name: str
    tail: str
    input: bytes
    output: bytes
    code: int


def command_tail(arguments):
    tail = " " + " ".join(arguments) if arguments else ""
    if len(tail) > TAIL_LIMIT:
        raise Skip("command line longer than a DOS command tail")
    if any(c in BATCH_SPECIAL or ord(c) < 0x20 for c in tail):
        raise Skip("command line a batch file would not pass unchanged")
    return tail


def next_read(output, position):
    """The next number prompt or question in the expected output from
    position, and the position just after it; None when no read follows."""
    found = [(output.find(text, position), text) for text in (NUMBER_PROMPT, QUESTION)]
    found = [(at, text) for at, text in found if at >= 0]
    if not found:
        return None
    at, text = min(found)
    return text, at + len(text)


def dos_case(run):
    """The run as DOS meets it, or Skip with the reason it cannot."""
    tail = command_tail(run.arguments)
    reads = PipedReads(run.input)
    dos_input, dos_output = bytearray(), bytearray()
    position, last_key = 0, None
    while (found := next_read(run.output, position)) is not None:
        text, after = found
        dos_output += run.output[position:after]
        position = after
        if text == NUMBER_PROMPT:
            line = reads.line()
            if line is None:
                raise Skip("input ends before the run's final N")
            if len(line) >= LINE_LIMIT:
                raise Skip("a line over 17 characters")
            if any(byte in LINE_CONTROL_BYTES for byte in line):
                raise Skip("a line holding a key DOS line editing acts on")
            dos_input += line + b"\r"
            dos_output += line + b"\r"
            last_key = None
        else:
            last_key = reads.key()
            if last_key is None:
                raise Skip("input ends before the run's final N")
            if last_key in KEY_CONTROL_BYTES:
                raise Skip("a key DOS character input acts on")
            dos_input.append(last_key)
    if last_key is None or last_key not in b"Nn":
        raise Skip("input ends before the run's final N")
    dos_output += run.output[position:]
    return DosCase(run.name, tail, bytes(dos_input), bytes(dos_output), run.code)


def file_stem(index):
    return f"{index:04d}"


def batch_file(cases):
    """One line per case, then its return code and a mark that it finished:
    IF ERRORLEVEL n holds for n and above, so testing n and n + 1 pins n."""
    lines = ["@ECHO OFF"]
    for index, case in cases:
        stem = file_stem(index)
        lines.append(f"QUORVANE.COM{case.tail}<I{stem}.TXT>O{stem}.TXT")
        for level in (case.code, case.code + 1):
            if 0 < level <= 255:
                lines.append(f"IF ERRORLEVEL {level} ECHO {stem} level {level}>>CODES.TXT")
        lines.append(f"ECHO {stem} done>>CODES.TXT")
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def read_records(folder):
    """For each finished case, the levels its return code reached."""
    try:
        with open(os.path.join(folder, "CODES.TXT"), encoding="latin-1") as records:
            lines = records.read().splitlines()
    except FileNotFoundError:
        return {}
    levels, finished = {}, {}
    for line in lines:
        words = line.split()
        if len(words) == 3 and words[1] == "level":
            levels.setdefault(int(words[0]), set()).add(int(words[2]))
        elif len(words) == 2 and words[1] == "done":
            finished[int(words[0])] = levels.get(int(words[0]), set())
    return finished


def start_dosbox(dosbox, folder, home, case_count):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=home)
    limit = STARTUP_SECONDS + STALL_SECONDS + case_count
    command = ["timeout", "-s", "KILL", str(limit), dosbox,
               "-conf", os.path.join(home, "dosbox.conf"),
               "-c", f'mount c "{folder}"', "-c", "c:", "-c", "call RUN.BAT", "-c", "exit"]
    return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)


def run_in_dosbox(dosbox, program, cases, folder, home):
    """Runs the cases in one DOSBox start. Gives the finished cases' records;
    when a case hangs, DOSBox is stopped and the cases after it are left."""
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    shutil.copy(program, os.path.join(folder, "QUORVANE.COM"))
    for index, case in cases:
        with open(os.path.join(folder, f"I{file_stem(index)}.TXT"), "wb") as f:
            f.write(case.input)
    with open(os.path.join(folder, "RUN.BAT"), "wb") as f:
        f.write(batch_file(cases))

    process = start_dosbox(dosbox, folder, home, len(cases))
    finished, progress_at = 0, time.monotonic()
    while process.poll() is None:
        time.sleep(0.1)
        now_finished = len(read_records(folder))
        if now_finished != finished:
            finished, progress_at = now_finished, time.monotonic()
        elif time.monotonic() - progress_at > STALL_SECONDS + (0 if finished else STARTUP_SECONDS):
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
    return read_records(folder)


def return_code_from(levels, expected):
    if expected + 1 in levels:
        return f"above {expected}"
    if expected > 0 and expected not in levels:
        return f"below {expected}"
    return expected


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--dosbox", default="dosbox")
    parser.add_argument("--keep", action="store_true",
                        help="leave the last DOSBox start's files in place and say where")
    options = parser.parse_args()

    cases, skipped = [], {}
    for run in table.load():
        try:
            cases.append(dos_case(run))
        except Skip as reason:
            skipped[str(reason)] = skipped.get(str(reason), 0) + 1

    home = tempfile.mkdtemp(prefix="quorvane-dosbox-")
    folder = os.path.join(home, "c")
    os.mkdir(folder)
    with open(os.path.join(home, "dosbox.conf"), "w") as conf:
        conf.write(DOSBOX_CONF)

    passed = failed = 0
    waiting = list(enumerate(cases, start=1))
    starts_without_a_case = 0
    try:
        while waiting:
            records = run_in_dosbox(options.dosbox, options.program, waiting, folder, home)
            starts_without_a_case = 0 if records else starts_without_a_case + 1
            if starts_without_a_case == 2:
                failed += len(waiting)
                print(f"FAIL: DOSBox twice finished no case; {len(waiting)} cases not run")
                break
            for index, case in waiting:
                if index not in records:
                    # The first case without a record is the one DOSBox was
                    # stopped in; the ones after it run again in a new start.
                    failed += 1
                    print(f"FAIL {case.name}: DOSBox hung or stopped in this case")
                    waiting = [(i, c) for i, c in waiting if i > index]
                    break
                with open(os.path.join(folder, f"O{file_stem(index)}.TXT"), "rb") as f:
                    got = f.read()
                code = return_code_from(records[index], case.code)
                if got == case.output and code == case.code:
                    passed += 1
                    continue
                failed += 1
                print(f"FAIL {case.name}: code {code}, expected {case.code}")
                if got != case.output:
                    table.report_difference(got, case.output)
            else:
                waiting = []
    finally:
        if options.keep:
            print(f"files of the last DOSBox start kept in {folder}")
        else:
            shutil.rmtree(home, ignore_errors=True)

    print(f"{passed} passed, {failed} failed")
    for reason, count in sorted(skipped.items()):
        print(f"{count} skipped: {reason}")
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
