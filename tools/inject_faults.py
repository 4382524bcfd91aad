#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How many one-token faults in the given sources the host's tests catch.

A fault is one token of the code changed as a slip of the pen would change
it: a comparison turned round or made strict, && for ||, + for -, a number
one off, a ! dropped, true for false. The sample is drawn from every such
place in the files, the same for the same files and seed. Each fault is
built into a copy of the sources and the host's whole test suite is run
against it; a fault that every test passes has survived. A fault that does
not build counts for nothing.

It builds and tests once per fault, so it is slow, and no part of the
check; run it by hand, from the top of the sources:

    tools/inject_faults.py src/host/terminal_input.cpp src/platforms/posix/terminal.cpp
    tools/inject_faults.py --fault 'src/host/stream_input.cpp:79:buffer_ + end_:buffer_ - end_'

Options: --sample N (52), --seed S, --workers W (2, each building and
testing with -j2), --work DIR (where the copies and builds go, /tmp by
default), --timeout T (seconds for each test, 120), --fault
FILE:LINE:FROM:TO (a fault of one's own; may be repeated, and then only
these are tried). It prints a line for each fault and the counts.
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

# Each token a fault may change, and what it becomes.
SWAPS = {
    "==": "!=", "!=": "==", "<=": "<", ">=": ">", "<": "<=", ">": ">=",
    "&&": "||", "||": "&&", "+": "-", "-": "+", "++": "--", "--": "++",
    "+=": "-=", "-=": "+=", "|=": "&=", "&=": "|=", "<<": ">>", ">>": "<<",
    "true": "false", "false": "true", "!": "",
}
TOKEN = re.compile(
    r"->|::|\+\+|--|\+=|-=|\|=|&=|<<|>>|==|!=|<=|>=|&&|\|\||[<>+\-!]"
    r"|\btrue\b|\bfalse\b|\b(?:0x[0-9A-Fa-f]+|\d+)\b"
    r"|\"(?:\\.|[^\"\\])*\"|'(?:\\.|[^'\\])*'|//.*|/\*|\*/|[A-Za-z_]\w*|\S")


def one_off(number):
    value = int(number, 0)
    return str(1 if value == 0 else 0 if value == 1 else value + 1)


def places(path):
    """Every (path, line number, column, token, replacement) a fault may
    take in the file: code alone, neither comments, texts, nor preprocessor
    lines. (A < or > of template arguments makes a fault that does not
    build, which counts for nothing.)"""
    found = []
    in_comment = False
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            if not in_comment and line.lstrip().startswith("#"):
                continue
            for match in TOKEN.finditer(line):
                token = match.group()
                if in_comment:
                    in_comment = token != "*/"
                    continue
                if token == "/*":
                    in_comment = True
                elif token.startswith("//"):
                    break
                elif token in SWAPS:
                    found.append((path, number, match.start(), token, SWAPS[token]))
                elif re.fullmatch(r"0x[0-9A-Fa-f]+|\d+", token):
                    found.append((path, number, match.start(), token, one_off(token)))
    return found


def shuffled(files, seed):
    """Every place in the files, in an order the seed fixes."""
    every = [place for path in files for place in places(path)]
    random.Random(seed).shuffle(every)
    return every


def named(fault):
    """FILE:LINE:FROM:TO, the first FROM on that line made TO."""
    path, line, before, after = fault.split(":", 3)
    with open(path, encoding="utf-8") as source:
        text = source.read().split("\n")[int(line) - 1]
    column = text.index(before)
    return (path, int(line), column, before, after)


def apply(copy, fault):
    path, line, column, before, after = fault
    target = os.path.join(copy, path)
    with open(target, encoding="utf-8") as source:
        lines = source.read().split("\n")
    text = lines[line - 1]
    assert text[column:column + len(before)] == before, (fault, text)
    lines[line - 1] = text[:column] + after + text[column + len(before):]
    with open(target, "w", encoding="utf-8") as source:
        source.write("\n".join(lines))
    return target


class Worker:
    """A copy of the sources and a host build of its own, tests included."""

    def __init__(self, top, work, number, timeout):
        self.copy = os.path.join(work, f"sources-{number}")
        self.build = os.path.join(work, f"build-{number}")
        self.timeout = timeout
        shutil.rmtree(self.copy, ignore_errors=True)
        files = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                               cwd=top, capture_output=True, check=True).stdout.split(b"\0")
        for name in filter(None, files):
            name = name.decode()
            if name.startswith(("web/node_modules/", "node_modules/")) or not os.path.isfile(
                    os.path.join(top, name)):
                continue
            os.makedirs(os.path.dirname(os.path.join(self.copy, name)) or self.copy, exist_ok=True)
            # Copied as new files, so that a build left by an earlier run,
            # faulty file and all, is made again.
            shutil.copy(os.path.join(top, name), os.path.join(self.copy, name))
        # A fault that makes the program hang would hold each wait of the
        # terminal's checks for its full minute; the copy's waits are cut to
        # ten seconds, still far above what any state takes.
        harness = os.path.join(self.copy, "tests", "support", "harness.py")
        with open(harness, encoding="utf-8") as source:
            text = source.read()
        with open(harness, "w", encoding="utf-8") as source:
            source.write(re.sub(r"^PATIENCE = .*$", "PATIENCE = 10.0", text, flags=re.M))
        subprocess.run(["cmake", "-S", self.copy, "-B", self.build, "-DQUORVANE_BUILD_TESTS=ON",
                        "-DQUORVANE_BUILD_CROSS=OFF",
                        "-DCMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE=OFF"],
                       stdout=subprocess.DEVNULL, check=True)
        if not self.make():
            raise SystemExit(f"the sources as they stand do not build in {self.build}")
        if not self.tests_pass():
            raise SystemExit(f"the tests fail on the sources as they stand, in {self.build}")

    def make(self):
        return subprocess.run(["cmake", "--build", self.build, "-j2"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def tests_pass(self):
        return subprocess.run(["ctest", "--test-dir", self.build, "-j2", "--stop-on-failure",
                               "--timeout", str(self.timeout)], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def judge(self, fault):
        """caught, survived, or stillborn (it does not build)."""
        target = os.path.join(self.copy, fault[0])
        with open(target, "rb") as source:
            original = source.read()
        try:
            apply(self.copy, fault)
            if not self.make():
                return "stillborn"
            return "survived" if self.tests_pass() else "caught"
        finally:
            with open(target, "wb") as source:
                source.write(original)
            # Newer than the faulty file's build, so the next build takes it.
            os.utime(target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("files", nargs="*")
    parser.add_argument("--sample", type=int, default=52)
    parser.add_argument("--seed", default="quorvane")
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--work", default=None)
    parser.add_argument("--timeout", type=int, default=120)
    parser.add_argument("--fault", action="append", default=[])
    options = parser.parse_args()
    top = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                         check=True).stdout.strip()
    os.chdir(top)
    if options.fault:
        candidates = [named(fault) for fault in options.fault]
        wanted = len(candidates)
        print(f"{wanted} faults given")
    else:
        candidates = shuffled(options.files, options.seed)
        wanted = options.sample
        print(f"{wanted} faults that build, drawn from {len(candidates)} places in "
              f"{', '.join(options.files)}")
    work = options.work or tempfile.mkdtemp(prefix="quorvane-faults-")
    with concurrent.futures.ThreadPoolExecutor(options.workers) as pool:
        workers = list(pool.map(lambda number: Worker(top, work, number, options.timeout),
                                range(options.workers)))
    outcomes = {}

    # In the sample's order, a round of one fault for each worker at a time,
    # until enough of them have built.
    with concurrent.futures.ThreadPoolExecutor(options.workers) as pool:
        position = 0
        while position < len(candidates) and \
                sum(o != "stillborn" for o in outcomes.values()) < wanted:
            needed = wanted - sum(o != "stillborn" for o in outcomes.values())
            round_ = candidates[position:position + min(options.workers, needed)]
            position += len(round_)
            for fault, outcome in zip(round_, pool.map(lambda pair: pair[0].judge(pair[1]),
                                                       zip(workers, round_))):
                path, line, column, before, after = fault
                outcomes[fault] = outcome
                print(f"{outcome:9} {path}:{line}:{column + 1}: {before!r} -> {after!r}",
                      flush=True)
    faults = list(outcomes)
    built = [f for f, o in outcomes.items() if o != "stillborn"]
    caught = [f for f in built if outcomes[f] == "caught"]
    share = 100 * len(caught) / len(built) if built else 0
    print(f"caught {len(caught)} of {len(built)} that build ({share:.0f}%); "
          f"{len(faults) - len(built)} did not build")
    return 0


if __name__ == "__main__":
    sys.exit(main())
