#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the table of whole runs against QUORVANE.COM in a DOS emulator, headless.

Every case becomes a few lines of a batch file, with its own input and output
file, so that one emulator start runs them all; the batch file records each
return code with IF ERRORLEVEL. The table is written for piped input on a
host; how a DOS run differs from that is stated once, here:

- Input is the table's reads of it, in their order: each number prompt
  takes the next read as a line, each question the next as one key (and
  the line end the table gives it). DOS is given each line followed by CR
  alone, and each key as its single byte with nothing after it; Enter, a
  line end alone, is CR.
- DOS buffered input echoes the typed line and its CR into redirected
  output, so the expected output holds them right after each number prompt.
- DOS buffered input never returns at the end of a file, so a case whose
  input ends before the run's final N is skipped. It takes no more than 17
  characters of a line, where the table's longer lines are invalid numbers,
  so a case with a longer line is skipped too; so is one whose command line
  COMMAND.COM would not pass to the program unchanged.
- The command tail is the command line as typed after the program's name,
  a blank in front. DOS's COMMAND.COM also takes a switch typed straight
  after the name (QUORVANE/d), and then the tail has no blank in front, so
  a case whose arguments begin with "/" runs a second time typed that way.
- Below a 386 (--cpu 8086 or 286) every case, whatever its command line and
  input, writes the one line that says so and nothing else, and ends with
  return code 2.

How the emulators differ from each other, and from real DOS:

- DOSBox 0.74 (Debian's dosbox): function 01h does not echo a key read from
  redirected input; on a line longer than 17 characters it refuses Enter and
  hangs. It emulates no processor below the 386.
- DOSBox-X (the WebAssembly build of the npm package "emulators", run under
  node by dosbox_x.js): function 01h echoes the key into redirected output,
  as real DOS does, so the expected output holds each answer key right after
  its question; it refuses the 18th character of a line and takes Enter.
  Under node it crashed in a third of its starts, as a program ended, until
  dosbox_x.js declined the one pause it could not resume from (it says why).
- Both shells put a blank in front of every command tail (and then cut it at
  126 characters), which COMMAND.COM does not: a case typed straight after the
  name is started through EXECTAIL.COM, which hands the program the tail
  exactly.

A start in which the emulator crashed or hung (not one whose output differed)
is made again for the cases it left, at most twice; the cases still left
then fail. Each retry is printed, and counted in the file given with
--retries, which the check retries_in_dosbox_and_wine judges: one retry in
a run is reported, more fail it. Each start runs the program once, untested, before
its first case, so that a start that cannot run the program at all is told
from a case that fails.

usage: run_dos.py QUORVANE.COM --launcher EXECTAIL.COM
                  [--emulator dosbox|dosbox-x] [--dosbox PROGRAM]
                  [--node PROGRAM] [--cpu 8086|286] [--retries FILE] [--keep]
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402
from harness import table  # noqa: E402

NUMBER_PROMPT = harness.TEXTS["prompt"]
QUESTION = harness.TEXTS["ask"]
NEEDS_A_386 = harness.TEXTS["needs386"]
NEEDS_A_386_CODE = 2
LINE_LIMIT = harness.NUMBER_CAPACITY + 1  # the Enter included
TAIL_LIMIT = 126

# Bytes that DOS line editing acts on instead of taking them into the line
# (Backspace, Tab, Escape, the break key and the like).
LINE_CONTROL_BYTES = set(range(0x01, 0x20)) | {0x7F}
# Keys DOS character input acts on itself: the break key, and the keys that
# pause output or echo it to the printer.
KEY_CONTROL_BYTES = {0x03, 0x10, 0x13}
# Characters COMMAND.COM treats as its own: variables, pipes and redirection.
SHELL_SPECIAL = set("%|<>")

# Seconds without a further case finishing before the emulator counts as
# hung, and more for its start: a case takes a tenth of a second and a start
# a few seconds on two loaded cores, so only a hang waits this out.
STALL_SECONDS = 20
STARTUP_SECONDS = 40
# Starts made again after a crash or a hang, at most: a program that hangs
# everywhere then fails in three minutes, not in half an hour.
RETRIES = 2

SILENT_MACHINE = """\
[cpu]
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


def bounded(case_count):
    """A hard bound on an emulator start, in case this runner is itself
    stopped before it can stop the emulator (which DOSBox 0.74 ignores
    SIGTERM for while a DOS call waits)."""
    return ["timeout", "-s", "KILL", str(STARTUP_SECONDS + STALL_SECONDS + case_count)]


class DosBox:
    name = "DOSBox 0.74"
    echoes_key = False

    def __init__(self, options, home):
        self.program = options.dosbox
        self.home = home
        with open(os.path.join(home, "dosbox.conf"), "w") as conf:
            conf.write("[sdl]\noutput=surface\n" + SILENT_MACHINE.replace("[cpu]", "[cpu]\ncore=normal"))

    def start(self, folder, case_count):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=self.home)
        command = bounded(case_count) + [self.program, "-conf", os.path.join(self.home, "dosbox.conf"),
                   "-c", f'mount c "{folder}"', "-c", "c:", "-c", "call RUN.BAT", "-c", "exit"]
        return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)


class DosBoxX:
    name = "DOSBox-X"
    echoes_key = True
    helper = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dosbox_x.js")

    def __init__(self, options, home):
        self.node = options.node
        self.conf = os.path.join(home, "dosbox-x.conf")
        cpu = f"cputype={options.cpu or 'auto'}\n"
        with open(self.conf, "w") as conf:
            conf.write(SILENT_MACHINE.replace("[cpu]\n", "[cpu]\n" + cpu))
            conf.write("[autoexec]\nmount c .\nc:\ncall RUN.BAT\n")

    def start(self, folder, case_count):
        return subprocess.Popen(bounded(case_count) + [self.node, self.helper, folder, self.conf],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)


EMULATORS = {"dosbox": DosBox, "dosbox-x": DosBoxX}


def without_line_end(read):
    for end in (b"\r\n", b"\n", b"\r"):
        if read.endswith(end):
            return read[: -len(end)]
    return read


@dataclass
class DosCase:
    name: str
    tail: str
    launched: bool  # started through EXECTAIL.COM, the tail read from a file
    input: bytes
    output: bytes
    code: int


def command_tails(arguments):
    """(name suffix, tail, launched) for each way the command line is typed."""
    if not arguments:
        return [("", "", False)]
    line = " ".join(arguments)
    if any(c in SHELL_SPECIAL or ord(c) < 0x20 for c in line):
        raise Skip("command line COMMAND.COM would not pass unchanged")
    tails = [("", " " + line, False)]
    if arguments[0].startswith("/"):
        tails.append((" (typed straight after the name)", line, True))
    tails = [t for t in tails if len(t[1]) <= TAIL_LIMIT]
    if not tails:
        raise Skip("command line longer than a DOS command tail")
    return tails


def next_read(output, position):
    """The next number prompt or question in the expected output from
    position, and the position just after it; None when no read follows."""
    found = [(output.find(text, position), text) for text in (NUMBER_PROMPT, QUESTION)]
    found = [(at, text) for at, text in found if at >= 0]
    if not found:
        return None
    at, text = min(found)
    return text, at + len(text)


def dos_conversation(run, echoes_key):
    """The input DOS is given and the output it then writes, or Skip."""
    reads = iter(run.reads)
    dos_input, dos_output = bytearray(), bytearray()
    position, last_key = 0, None
    while (found := next_read(run.output, position)) is not None:
        text, after = found
        dos_output += run.output[position:after]
        position = after
        read = next(reads, None)
        if read is None:
            raise Skip("input ends before the run's final N")
        if text == NUMBER_PROMPT:
            line = without_line_end(read)
            if len(line) >= LINE_LIMIT:
                raise Skip("a line over 17 characters")
            if any(byte in LINE_CONTROL_BYTES for byte in line):
                raise Skip("a line holding a key DOS line editing acts on")
            dos_input += line + b"\r"
            dos_output += line + b"\r"
            last_key = None
        else:
            key = without_line_end(read)
            if len(key) > 1:
                raise ValueError(f"{run.name}: the read {read!r} holds more than a key, "
                                 "where the table should mark the read's end with \\,")
            last_key = key[0] if key else ord("\r")
            if last_key in KEY_CONTROL_BYTES:
                raise Skip("a key DOS character input acts on")
            dos_input.append(last_key)
            if echoes_key:
                dos_output.append(last_key)
    if last_key is None or last_key not in b"Nn":
        raise Skip("input ends before the run's final N")
    dos_output += run.output[position:]
    return bytes(dos_input), bytes(dos_output)


def dos_cases(run, emulator, cpu):
    """The run as DOS meets it, in each way its command line is typed."""
    tails = command_tails(run.arguments)
    dos_input, dos_output = dos_conversation(run, emulator.echoes_key)
    code = run.code
    if cpu:
        dos_output, code = NEEDS_A_386, NEEDS_A_386_CODE
    return [DosCase(run.name + suffix, tail, launched, dos_input, dos_output, code)
            for suffix, tail, launched in tails]


def file_stem(index):
    return f"{index:04d}"


def batch_file(cases):
    """For each case, the program's run, its return code and a mark that it
    finished: IF ERRORLEVEL n holds for n and above, so testing n and n + 1
    pins n."""
    lines = ["@ECHO OFF", "QUORVANE.COM 0<N.TXT>NUL", "ECHO ready>READY.TXT"]
    for index, case in cases:
        stem = file_stem(index)
        start = f"EXECTAIL.COM T{stem}.TXT" if case.launched else f"QUORVANE.COM{case.tail}"
        lines.append(f"{start}<I{stem}.TXT>O{stem}.TXT")
        for level in (case.code, case.code + 1):
            if 0 < level <= 255:
                lines.append(f"IF ERRORLEVEL {level} ECHO {level}>>C{stem}.TXT")
        lines.append(f"ECHO done>D{stem}.TXT")
    lines.append("ECHO end>END.TXT")
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def read_records(folder, cases):
    """For each finished case, the levels its return code reached."""
    finished = {}
    for index, _ in cases:
        stem = file_stem(index)
        if not os.path.exists(os.path.join(folder, f"D{stem}.TXT")):
            continue
        try:
            with open(os.path.join(folder, f"C{stem}.TXT"), encoding="latin-1") as records:
                finished[index] = {int(word) for word in records.read().split()}
        except FileNotFoundError:
            finished[index] = set()
    return finished


def prepare(folder, program, launcher, cases):
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    shutil.copy(program, os.path.join(folder, "QUORVANE.COM"))
    shutil.copy(launcher, os.path.join(folder, "EXECTAIL.COM"))
    with open(os.path.join(folder, "N.TXT"), "wb") as f:
        f.write(b"N")
    for index, case in cases:
        stem = file_stem(index)
        with open(os.path.join(folder, f"I{stem}.TXT"), "wb") as f:
            f.write(case.input)
        if case.launched:
            with open(os.path.join(folder, f"T{stem}.TXT"), "wb") as f:
                f.write(case.tail.encode("latin-1"))
    with open(os.path.join(folder, "RUN.BAT"), "wb") as f:
        f.write(batch_file(cases))


def run_once(emulator, folder, cases):
    """Runs the cases in one emulator start. Gives the finished cases'
    records, and how the start stopped short: "crashed", "hung" or None.
    When it stops short, the cases after the last finished one are left."""
    process = emulator.start(folder, len(cases))
    finished, progress_at, stopped = 0, time.monotonic(), None
    while process.poll() is None:
        time.sleep(0.05)
        now_finished = len(read_records(folder, cases))
        if now_finished == len(cases) and os.path.exists(os.path.join(folder, "END.TXT")):
            break
        if now_finished != finished:
            finished, progress_at = now_finished, time.monotonic()
        elif time.monotonic() - progress_at > STALL_SECONDS + (0 if finished else STARTUP_SECONDS):
            stopped = "hung"
            break
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGKILL)
    elif process.returncode != 0:
        stopped = "crashed"
    process.wait()
    return read_records(folder, cases), stopped


def return_code_from(levels, expected):
    if expected + 1 in levels:
        return f"above {expected}"
    if expected > 0 and expected not in levels:
        return f"below {expected}"
    return expected


def judge(checks, folder, index, case, levels):
    with open(os.path.join(folder, f"O{file_stem(index)}.TXT"), "rb") as f:
        got = f.read()
    return harness.judge(checks, case.name, case, got, return_code_from(levels, case.code))


def parse_options():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--launcher", required=True, help="EXECTAIL.COM, built beside the program")
    parser.add_argument("--emulator", choices=sorted(EMULATORS), default="dosbox")
    parser.add_argument("--dosbox", default="dosbox")
    parser.add_argument("--node", default="node")
    parser.add_argument("--cpu", choices=["8086", "286"],
                        help="the processor DOSBox-X emulates, one older than the 386")
    parser.add_argument("--retries", help="the file that records this run's retries")
    parser.add_argument("--keep", action="store_true",
                        help="leave the last start's files in place and say where")
    options = parser.parse_args()
    if options.cpu and options.emulator != "dosbox-x":
        parser.error("only DOSBox-X emulates a processor older than the 386")
    return options


def run_cases(emulator, options, folder, cases, checks):
    """Runs the cases in as many starts as crashes and hangs take, up to
    RETRIES more; gives the retries."""
    retries = []
    waiting = list(enumerate(cases, start=1))
    while waiting:
        prepare(folder, options.program, options.launcher, waiting)
        records, stopped = run_once(emulator, folder, waiting)
        done = 0
        for index, case in waiting:
            if index not in records:
                break
            done += 1
            judge(checks, folder, index, case, records[index])
        waiting = waiting[done:]
        if not waiting:
            break
        if not os.path.exists(os.path.join(folder, "READY.TXT")):
            where = "before the first case (while starting, or in the program's untested first run)"
        else:
            where = f"in case {waiting[0][1].name}"
        what = f"{emulator.name} {stopped or 'stopped'} {where}"
        if len(retries) == RETRIES:
            for _, case in waiting:
                checks.expect(case.name, False, f"not run: {what} after {RETRIES} retries")
            return retries
        retries.append(what)
        print(f"retry: {what}")
    return retries


def main():
    options = parse_options()
    if options.retries and os.path.exists(options.retries):
        os.remove(options.retries)
    home = tempfile.mkdtemp(prefix="quorvane-dos-")
    folder = os.path.join(home, "c")
    os.mkdir(folder)
    emulator = EMULATORS[options.emulator](options, home)

    cases, skipped = [], {}
    for run in table.load():
        try:
            cases += dos_cases(run, emulator, options.cpu)
        except Skip as reason:
            skipped[str(reason)] = skipped.get(str(reason), 0) + 1

    try:
        checks = harness.Checks()
        retries = run_cases(emulator, options, folder, cases, checks)
    finally:
        if options.keep:
            print(f"files of the last start kept in {folder}")
        else:
            shutil.rmtree(home, ignore_errors=True)

    cpu = f" with cputype={options.cpu}" if options.cpu else ""
    print(f"{emulator.name}{cpu}: {len(retries)} retries")
    if options.retries:
        harness.record_retries(options.retries, retries)
    for reason, count in sorted(skipped.items()):
        print(f"{count} skipped: {reason}")
    code = checks.finish()
    return code if checks.passed else 1  # a run that judged nothing judged wrongly


if __name__ == "__main__":
    sys.exit(main())
