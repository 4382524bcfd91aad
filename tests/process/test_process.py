#!/usr/bin/env python3
"""The program as a process under hostile conditions: command lines that no
DOS tail can hold, junk on standard input, standard output that fails, and
memcheck over whole sessions; and a conversation through two pipes. The
POSIX program's alone (signals, /dev/full, valgrind): the Windows program's
failing output is tried under wine (tests/windows).

    test_process.py GROUP PROGRAM [--heap-twin TWIN] [--baseline BASELINE] [--sanitized]

GROUP is command-line, hostile-input, failing-output, valgrind or conversation. valgrind
counts heap allocations only in a dynamically linked program: when PROGRAM is
linked statically, the count is taken from TWIN, the same code linked
dynamically, and compared with BASELINE, a program that allocates nothing of
its own.
"""

import argparse
import os
import random
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT = 60

PARAMETER_ERROR = b"Invalid parameter(s).\r\n\r\n"
INSTRUCTIONS = (
    b"\r\n\r\n** INSTRUCTIONS **\r\n------------------\r\n"
    b"You may type in a decimal, hexadecimal or binary number.\r\n"
    b"If you type a hexadecimal number, type an 'H' or 'h' at the end\r\n"
    b"(no spaces in between).\r\n"
    b"A hex number must be <= 4 characters long.\r\n"
    b"If you type a binary number, type a 'B' or 'b' at the end.\r\n"
    b"A binary number must be <= 16 characters long.\r\n"
    b"Do not type any letter at the end of a decimal number.\r\n"
    b"A decimal number must be an integer between 0 & 65535.\r\n"
)
# The banner's second line is whatever notice the developers chose.
BANNER = rb"\r\nWelcome to the Quorvane\r\n[^\r\n]+"
INVALID_NUMBER = b"\r\nInvalid number."
REPEAT_QUESTION = b"\r\nTry another (Y/N) ? "
CONVERSATION = [
    re.escape(b"\r\nEnter a number: "),
    re.escape(b"\r\nThe number in decimal is: ") + rb"(?:0|[1-9][0-9]{0,4})",
    re.escape(b"\r\nThe number in hexadecimal is: ") + rb"(?:0|[1-9A-F][0-9A-F]{0,3})H",
    re.escape(b"\r\nThe number in binary is: ") + rb"(?:0|1[01]{0,15})B",
    re.escape(INVALID_NUMBER),
    re.escape(REPEAT_QUESTION),
    re.escape(b"\r\nInvalid choice."),
]
# Everything a run may write, in the order it can come.
PROGRAM_OUTPUT = re.compile(
    rb"(?:%s)?(?:%s%s)?(?:%s)*"
    % (re.escape(PARAMETER_ERROR), BANNER, re.escape(INSTRUCTIONS), b"|".join(CONVERSATION))
)


def run(program, arguments=(), stdin=b"", **options):
    """Runs the program with stdin bytes (or an open file) and gives the result."""
    feed = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    options.setdefault("stdout", subprocess.PIPE)
    return subprocess.run([program, *arguments], timeout=TIMEOUT, **feed, **options)


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, name, condition, detail=""):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {name}" + (f": {detail}" if detail else ""))

    def finish(self):
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0


def code_of(result):
    return f"code {result.returncode}"


def every_byte_value():
    return [bytes([b]) for b in range(1, 256)]


def check_command_line(program, checks, **_):
    """However long or strange the command line, it is one parameter error,
    then the run opens as without parameters."""
    opening = run(program).stdout
    cases = [
        ("a 100 000-byte argument", [b"1" * 100_000]),
        ("a 100 000-byte run of slashes", [b"/" * 100_000]),
        ("50 000 arguments", [b"/d"] * 50_000),
        ("50 000 empty arguments", [b""] * 50_000),
        ("every byte value as an argument", every_byte_value()),
        ("every byte value in one argument", [bytes(range(1, 256))]),
        ("127 bytes, one more than a DOS tail", [b"/d" * 62, b"1"]),
    ]
    for name, arguments in cases:
        result = run(program, arguments)
        checks.expect(name, result.returncode == 0, code_of(result))
        checks.expect(name, result.stdout == PARAMETER_ERROR + opening, repr(result.stdout[:80]))


def seeded_junk(seed, alphabet=None):
    generator = random.Random(seed)
    size = generator.randrange(1, 1 << 16)
    if alphabet is None:
        return generator.randbytes(size)
    return bytes(generator.choice(alphabet) for _ in range(size))


def resident_kilobytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def check_hostile_input(program, checks, **_):
    """Any bytes on standard input end the run, with code 0 or 1, and what it
    writes is still made of the program's own texts."""
    # Bytes the program reacts to, so that junk reaches every state often.
    telling = b"0123456789ABCDEFabcdefHhBbYyNn \t\r\n\0/-"
    junk = [(f"random bytes, seed {seed}", seeded_junk(seed)) for seed in range(12)]
    junk += [(f"telling bytes, seed {seed}", seeded_junk(seed, telling)) for seed in range(12)]
    junk += [
        ("NULs where the answers go", b"1\n\0\0\0y\n\0\n"),
        ("bytes above 7Fh", bytes(range(128, 256)) * 64),
        ("64 KiB of line ends", b"\r\n" * (1 << 15)),
    ]
    runs = [(arguments, name, stdin) for arguments in ([], ["/h"], ["1Ah"]) for name, stdin in junk]
    for arguments, name, stdin in runs:
        label = f"{name} {' '.join(arguments)}".strip()
        result = run(program, arguments, stdin)
        checks.expect(label, result.returncode in (0, 1), code_of(result))
        checks.expect(label, PROGRAM_OUTPUT.fullmatch(result.stdout) is not None,
                      "output holds more than the program's texts")

    # A huge line at the prompt is one invalid number, never a piece of itself
    # converted. (At the question each of its bytes would be an answer.)
    huge = [
        ("a megabyte of NULs", b"\0" * (1 << 20)),
        ("a 16 MiB line of digits", b"1" * (1 << 24) + b"\nN\n"),
        ("a long line ending at the end of input", b"7" * 100_000),
        ("a valid number, then a megabyte of zeros", b"1" + b"0" * (1 << 20) + b"\r\n"),
    ]
    expected = run(program).stdout + INVALID_NUMBER + REPEAT_QUESTION
    for name, stdin in huge:
        result = run(program, [], stdin)
        checks.expect(name, result.returncode == 1, code_of(result))
        checks.expect(name, result.stdout == expected, repr(result.stdout[-80:]))

    # An endless source: the answers N and n come soon enough at random.
    with open("/dev/urandom", "rb") as endless:
        result = run(program, [], endless)
    checks.expect("/dev/urandom", result.returncode in (0, 1), code_of(result))
    checks.expect("/dev/urandom", PROGRAM_OUTPUT.fullmatch(result.stdout) is not None)

    # An endless line has no end to wait for, like any line reader's; the
    # program must at least read it without keeping it.
    with open("/dev/zero", "rb") as zeros:
        reader = subprocess.Popen([program], stdin=zeros, stdout=subprocess.DEVNULL)
    try:
        time.sleep(0.3)
        before = resident_kilobytes(reader.pid)
        time.sleep(1.0)
        after = resident_kilobytes(reader.pid) if reader.poll() is None else before
        checks.expect("/dev/zero keeps no line", after - before <= 64,
                      f"{before} kB, then {after} kB")
    finally:
        reader.kill()
        reader.wait()


def check_failing_output(program, checks, **_):
    """Writes that fail change nothing: the run goes on and ends with its usual
    code. A pipe whose reader has gone ends it by SIGPIPE, as for any program."""
    cases = [
        ("valid numbers", [], b"255\nY\n1Ah\nN\n", 0),
        ("an invalid number", [], b"12x\nN\n", 1),
        ("a number argument", ["1Ah", "/b"], b"Y\nzz\nN\n", 1),
        ("a parameter error", ["/x"], b"4\nN\n", 0),
        ("the end of input", [], b"", 0),
    ]
    for name, arguments, stdin, code in cases:
        with open("/dev/full", "wb") as full:
            outcomes = {
                "through a pipe": run(program, arguments, stdin),
                "on /dev/full": run(program, arguments, stdin, stdout=full),
                "with output closed": run(program, arguments, stdin, stdout=None,
                                          preexec_fn=lambda: os.close(1)),
            }
        for where, result in outcomes.items():
            checks.expect(f"{name} {where}", result.returncode == code, code_of(result))

        reading, writing = os.pipe()
        os.close(reading)
        try:
            result = run(program, arguments, stdin, stdout=writing)
        finally:
            os.close(writing)
        checks.expect(f"{name}, reader gone", result.returncode == -signal.SIGPIPE,
                      code_of(result))


def is_dynamically_linked(path):
    """True when the ELF file asks for a program interpreter (ld.so)."""
    with open(path, "rb") as elf:
        header = elf.read(64)
        if header[:4] != b"\x7fELF" or header[4] != 2:
            raise ValueError(f"{path}: not a 64-bit ELF file")
        order = "<" if header[5] == 1 else ">"
        (table,) = struct.unpack_from(order + "Q", header, 0x20)
        entry_size, entries = struct.unpack_from(order + "HH", header, 0x36)
        for i in range(entries):
            elf.seek(table + i * entry_size)
            (kind,) = struct.unpack(order + "I", elf.read(4))
            if kind == 3:  # PT_INTERP
                return True
    return False


def memcheck(program, arguments, stdin):
    """Runs under memcheck; gives the run, its error count and its allocations."""
    with tempfile.NamedTemporaryFile("r", suffix=".log") as log:
        result = subprocess.run(
            ["valgrind", "--tool=memcheck", "--leak-check=full", "--track-origins=yes",
             f"--suppressions={os.path.join(HERE, 'static_startup.supp')}",
             f"--log-file={log.name}", program, *arguments],
            input=stdin, stdout=subprocess.PIPE, timeout=TIMEOUT * 5)
        report = log.read()
    errors = re.search(r"ERROR SUMMARY: (\d+) errors", report)
    allocations = re.search(r"total heap usage: ([\d,]+) allocs", report)
    return (result, int(errors.group(1)) if errors else -1,
            int(allocations.group(1).replace(",", "")) if allocations else -1, report)


def check_valgrind(program, checks, heap_twin=None, baseline=None, sanitized=False, **_):
    """Whole sessions show no memcheck error, and the program allocates
    nothing on the heap beyond what the run-time does for any program."""
    if sanitized:
        print("skipped: memcheck cannot run a sanitizer build")
        return
    sessions = [
        ("every path", [], b"255\nY\n1Ah\ny\n11010b\nY\nzz\nx\n\nY\n" + b"9" * 40 + b"\nN\n", 1),
        ("a number argument", ["1Ah", "/b"], b"Y\n300\nN\n", 0),
        ("a parameter error", ["/d" * 63], b"8\nN\n", 0),
        ("junk", ["/h"], seeded_junk(7, b"0123456789AaHhBbYyNn\r\n\0"), None),
    ]
    heap_program = program if is_dynamically_linked(program) else heap_twin
    _, _, baseline_allocations, _ = memcheck(baseline, [], b"")
    print(f"baseline: {baseline_allocations} heap allocations")
    for name, arguments, stdin, code in sessions:
        plain = run(program, arguments, stdin)
        result, errors, _, report = memcheck(program, arguments, stdin)
        checks.expect(f"{name}: no memcheck error", errors == 0, report[-2000:])
        checks.expect(f"{name}: same output", result.stdout == plain.stdout)
        checks.expect(f"{name}: same code", result.returncode == plain.returncode
                      and code in (None, plain.returncode), code_of(result))

        _, _, allocations, _ = memcheck(heap_program, arguments, stdin)
        print(f"{name}: {allocations} heap allocations")
        checks.expect(f"{name}: no allocation of its own",
                      allocations == baseline_allocations and allocations >= 0,
                      f"{allocations} allocations, the run-time alone makes {baseline_allocations}")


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
        deadline = time.monotonic() + TIMEOUT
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
            return rest, self.process.wait(TIMEOUT)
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
                             stderr=subprocess.DEVNULL, env=environment, timeout=TIMEOUT).stdout
    results = (b"\r\nThe number in decimal is: %s\r\nThe number in hexadecimal is: %sH"
               b"\r\nThe number in binary is: %sB" + REPEAT_QUESTION)
    prompt = b"\r\nEnter a number: "
    conversations = [
        ("no parameters", [], [
            (None, opening),
            (b"255\n", results % (b"255", b"FF", b"11111111")),
            (b"x", b"\r\nInvalid choice." + REPEAT_QUESTION),
            (b"\ny", prompt),
            (b"12z\r", INVALID_NUMBER + REPEAT_QUESTION),
            (b"\nY", prompt),
            (b"\n1Ah\r\n", results % (b"26", b"1A", b"11010")),
            (b"Y\r\n", prompt),
            (b"6", b""),
            (b"5535\n", results % (b"65535", b"FFFF", b"1" * 16)),
            (b"N", None),
        ], 1),
        ("a number argument", ["1Ah", "/b"], [
            (None, b"\r\nThe number in binary is: 11010B" + REPEAT_QUESTION),
            (b"y", prompt),
            (b"7\n", b"\r\nThe number in binary is: 111B" + REPEAT_QUESTION),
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


GROUPS = {
    "command-line": check_command_line,
    "hostile-input": check_hostile_input,
    "failing-output": check_failing_output,
    "valgrind": check_valgrind,
    "conversation": check_conversation,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("group", choices=GROUPS)
    parser.add_argument("program")
    parser.add_argument("--heap-twin")
    parser.add_argument("--baseline")
    parser.add_argument("--sanitized", action="store_true")
    options = parser.parse_args()
    checks = Checks()
    GROUPS[options.group](options.program, checks, heap_twin=options.heap_twin,
                          baseline=options.baseline, sanitized=options.sanitized)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
