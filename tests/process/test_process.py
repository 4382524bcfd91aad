#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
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
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading

# The exit status that CTest reports as a skip.
SKIPPED = 77

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import harness  # noqa: E402
from harness import PATIENCE as TIMEOUT, TEXTS, Checks  # noqa: E402

PARAMETER_ERROR = TEXTS["paramerr"]
INVALID_NUMBER = TEXTS["invalid"]
REPEAT_QUESTION = TEXTS["ask"]
CONVERSATION = [
    re.escape(TEXTS["prompt"]),
    re.escape(TEXTS["dec"]) + rb"(?:0|[1-9][0-9]{0,4})",
    re.escape(TEXTS["hex"]) + rb"(?:0|[1-9A-F][0-9A-F]{0,3})H",
    re.escape(TEXTS["bin"]) + rb"(?:0|1[01]{0,15})B",
    re.escape(INVALID_NUMBER),
    re.escape(REPEAT_QUESTION),
    re.escape(TEXTS["choice"]),
]
# Everything a run may write, in the order it can come.
PROGRAM_OUTPUT = re.compile(
    rb"(?:%s)?(?:%s)?(?:%s)*"
    % (re.escape(PARAMETER_ERROR), re.escape(TEXTS["open"]), b"|".join(CONVERSATION))
)


def run(program, arguments=(), stdin=b"", **options):
    """Runs the program with stdin bytes (or an open file) and gives the result."""
    feed = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    options.setdefault("stdout", subprocess.PIPE)
    return subprocess.run([program, *arguments], timeout=TIMEOUT, **feed, **options)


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

    # Standard input that cannot be read at all (a directory: every read
    # fails) is the end of input, at once, never a read tried for ever.
    with tempfile.TemporaryDirectory() as folder:
        directory = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
        try:
            result = run(program, [], directory)
            checks.expect("standard input a directory", result.returncode == 0 and
                          result.stdout == run(program).stdout, code_of(result))
        except subprocess.TimeoutExpired:
            checks.expect("standard input a directory", False, "the program went on reading")
        finally:
            os.close(directory)

    # An endless source: the answers N and n come soon enough at random.
    with open("/dev/urandom", "rb") as endless:
        result = run(program, [], endless)
    checks.expect("/dev/urandom", result.returncode in (0, 1), code_of(result))
    checks.expect("/dev/urandom", PROGRAM_OUTPUT.fullmatch(result.stdout) is not None)

    # An endless line has no end to wait for, like any line reader's; the
    # program must at least read it without keeping it. Its memory is taken
    # once it has read 4 MiB of NULs and again after 64 MiB: a pipe holds
    # little, so a write that has returned is one the program has nearly all
    # read.
    reader = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    stopped_reading = threading.Timer(TIMEOUT, reader.kill)
    stopped_reading.start()
    chunk = b"\0" * (1 << 20)
    try:
        for _ in range(4):
            reader.stdin.write(chunk)
        before = resident_kilobytes(reader.pid)
        for _ in range(60):
            reader.stdin.write(chunk)
        after = resident_kilobytes(reader.pid)
        checks.expect("an endless line keeps no line", after - before <= 64,
                      f"{before} kB, then {after} kB")
    except BrokenPipeError:
        checks.expect("an endless line is read to its end", False, "the program stopped reading")
    finally:
        stopped_reading.cancel()
        reader.kill()
        reader.wait()


def check_failing_output(program, checks, **_):
    """A write that fails ends the run there: the lost output is never
    called success. One line on standard error names the error, and the
    status is neither 0 nor 1 (a run's own). A pipe whose reader has gone
    ends it by SIGPIPE, as for any program, or, with SIGPIPE ignored, as any
    other failure does, endless input to come or not."""
    cases = [
        ("valid numbers", [], b"255\nY\n1Ah\nN\n", 0),
        ("an invalid number", [], b"12x\nN\n", 1),
        ("a number argument", ["1Ah", "/b"], b"Y\nzz\nN\n", 1),
        ("a parameter error", ["/x"], b"4\nN\n", 0),
        ("the end of input", [], b"", 0),
    ]
    ignore_sigpipe = lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)  # noqa: E731
    for name, arguments, stdin, code in cases:
        result = run(program, arguments, stdin)
        checks.expect(f"{name} through a pipe", result.returncode == code, code_of(result))
        with open("/dev/full", "wb") as full:
            failing = {
                "on /dev/full": ({"stdout": full}, "No space left on device"),
                "with output closed": ({"stdout": None, "preexec_fn": lambda: os.close(1)}, None),
            }
            for where, (how, reason) in failing.items():
                expect_write_failure(checks, f"{name} {where}",
                                     run(program, arguments, stdin, stderr=subprocess.PIPE, **how),
                                     reason)
        for ignored in (False, True):
            reading, writing = os.pipe()
            os.close(reading)
            try:
                result = run(program, arguments, stdin, stdout=writing, stderr=subprocess.PIPE,
                             preexec_fn=ignore_sigpipe if ignored else None)
            finally:
                os.close(writing)
            if ignored:
                expect_write_failure(checks, f"{name}, reader gone, SIGPIPE ignored", result, None)
            else:
                checks.expect(f"{name}, reader gone", result.returncode == -signal.SIGPIPE,
                              code_of(result))
    check_endless_input_for_a_reader_gone(program, checks, ignore_sigpipe)


def expect_write_failure(checks, name, result, reason):
    """The status of a failed write, and one line on standard error that
    names the error (the reason given, when one is)."""
    checks.expect(name, result.returncode == harness.WRITE_FAILED_STATUS, code_of(result))
    lines = result.stderr.split(b"\n")
    one_line = len(lines) == 2 and lines[1] == b"" and lines[0].startswith(TEXTS["writefail"])
    named = reason is None or reason.lower().encode() in lines[0].lower()
    checks.expect(f"{name}: standard error", one_line and named, repr(result.stderr))


def check_endless_input_for_a_reader_gone(program, checks, ignore_sigpipe):
    """yes $'255\\ny' | quorvane /d | head -c1, with SIGPIPE ignored: the run
    ends at its first failed write rather than convert for nobody for ever."""
    endless = subprocess.Popen(["yes", "255\ny"], stdout=subprocess.PIPE)
    reading, writing = os.pipe()
    try:
        process = subprocess.Popen([program, "/d"], stdin=endless.stdout, stdout=writing,
                                   stderr=subprocess.PIPE, preexec_fn=ignore_sigpipe)
        endless.stdout.close()
        os.close(writing)
        writing = -1
        os.read(reading, 1)
        os.close(reading)
        reading = -1
        try:
            _, stderr = process.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            checks.expect("endless input, reader gone, SIGPIPE ignored", False,
                          "the run went on for nobody")
            return
        result = subprocess.CompletedProcess(process.args, process.returncode, None, stderr)
        expect_write_failure(checks, "endless input, reader gone, SIGPIPE ignored", result,
                             "broken pipe")
    finally:
        for descriptor in (reading, writing):
            if descriptor >= 0:
                os.close(descriptor)
        endless.kill()
        endless.wait()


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
    if shutil.which("valgrind") is None:
        print("skipped: valgrind is missing")
        sys.exit(SKIPPED)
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


GROUPS = {
    "command-line": check_command_line,
    "hostile-input": check_hostile_input,
    "failing-output": check_failing_output,
    "valgrind": check_valgrind,
    "conversation": harness.check_conversation,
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
