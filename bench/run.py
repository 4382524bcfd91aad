#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures what Quorvane costs against two floor programs and against the tools
a user would pick instead, and prints two tables (Markdown, for docs/benchmarks.md):
the long piped session, and everything else.

    bench/run.py [--quick]

Builds what it needs in build-bench/ (Release), installs the measuring tools
from Debian's packages when they are missing, and never fails on a figure: the
goals are reported, not asserted. --quick takes fewer timing runs.

Instruction counts come from callgrind and do not drift with the machine's
load; wall times are medians from hyperfine and do.
"""
import argparse
import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
DYNAMIC_BUILD = os.path.join(BUILD, "dynamic")
WORK = os.path.join(BUILD, "bench")

QUORVANE = os.path.join(BUILD, "src", "quorvane")
QUORVANE_DYNAMIC = os.path.join(DYNAMIC_BUILD, "src", "quorvane")
FLOOR = os.path.join(WORK, "floor")
GATHERING_FLOOR = os.path.join(WORK, "floor-gathering")
EMPTY_DYNAMIC = os.path.join(WORK, "empty")
NODE_TARBALL_GLOB = os.path.join(BUILD, "node", "quorvane-*.tgz")
NODE_PREFIX = os.path.join(WORK, "node-prefix")
NODE_QUORVANE = os.path.join(NODE_PREFIX, "bin", "quorvane")

CONVERSIONS = 100_000
ONE_SHOT_NUMBER = "1Ah"
# The one-shot run judged against the floor: one number at the prompt, then N.
ONE_SHOT_INPUT = b"1\nN\n"
# The goals, each against the gathering floor: the piped session's
# instructions and wall time, and a one-shot run's instructions.
SESSION_GOAL = 1.2
ONE_SHOT_GOAL = 1.6
# A floor is only one if it is at least this cheap: instructions per
# conversion of its piped session, and faster than Quorvane.
FLOOR_SESSION_MOST = 800


def static_programs():
    """Each static Linux program as its archive holds it, stripped."""
    return [os.path.join(BUILD, "posix", "package", "quorvane")] + sorted(
        glob.glob(os.path.join(BUILD, "linux_*", "posix", "package", "quorvane")))

# command -> Debian package
TOOLS = {"valgrind": "valgrind", "taskset": "util-linux", "/usr/bin/time": "time", "strace": "strace", "hyperfine": "hyperfine",
         "bc": "bc", "cmake": "cmake", "cc": "gcc", "python3": "python3", "dash": "dash"}

# The peers a user would write for a long job: each reads one decimal number a
# line and prints it in decimal, hexadecimal and binary (the shell's printf
# has no binary, so its loop prints two notations).
PYTHON_LOOP = """import sys
for line in sys.stdin:
    v = int(line)
    sys.stdout.write(f"{v} {format(v, 'X')} {format(v, 'b')}\\n")
"""
SHELL_LOOP = 'while read -r n; do printf "%d %X\\n" "$n" "$n"; done'

ALLOCATORS = ("malloc", "calloc", "realloc", "aligned_alloc", "memalign",
              "posix_memalign", "operator new")


def log(message):
    print(message, file=sys.stderr, flush=True)


def run(command, **options):
    return subprocess.run(command, check=True, **options)


def ensure_tools():
    missing = sorted({package for command, package in TOOLS.items() if not shutil.which(command)})
    if not os.path.exists("/usr/lib/x86_64-linux-gnu/libc.a") and not glob.glob("/usr/lib/*/libc.a"):
        missing.append("libc6-dev")
    if not missing:
        return
    log(f"installing {' '.join(missing)}")
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    environment = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    # Other work may hold dpkg's lock for a while; apt waits for it.
    apt = sudo + ["apt-get", "-o", "DPkg::Lock::Timeout=900"]
    run(apt + ["update", "-qq"], env=environment)
    run(apt + ["install", "-y", "-qq"] + missing, env=environment)


def build():
    jobs = str(len(os.sched_getaffinity(0)))
    quiet = {"stdout": subprocess.DEVNULL}
    log("building the static program (and QUORVANE.COM) in build-bench")
    run(["cmake", "-S", ROOT, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release",
         "-DQUORVANE_BUILD_TESTS=OFF", "-DQUORVANE_BUILD_CROSS=ON"], **quiet)
    run(["cmake", "--build", BUILD, "-j", jobs], **quiet)
    # Only a dynamically linked program lets memcheck see the C library's
    # allocator, so heap allocations are counted on this one. Built without
    # link-time optimisation, it keeps the core's functions apart, and their
    # cost per call is measured on it.
    log("building the dynamically linked program in build-bench/dynamic")
    run(["cmake", "-S", ROOT, "-B", DYNAMIC_BUILD, "-DCMAKE_BUILD_TYPE=Release",
         "-DQUORVANE_BUILD_TESTS=OFF", "-DQUORVANE_BUILD_CROSS=OFF", "-DQUORVANE_STATIC=OFF",
         "-DCMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE=OFF"], **quiet)
    run(["cmake", "--build", DYNAMIC_BUILD, "-j", jobs, "--target", "quorvane"], **quiet)
    # The static programs of the other Linux machines, for their sizes.
    machines = [target for target in build_targets() if target.startswith("quorvane_linux_")]
    if machines:
        run(["cmake", "--build", BUILD, "-j", jobs, "--target", *machines], **quiet)
    os.makedirs(WORK, exist_ok=True)
    compiler = os.environ.get("CC", "cc")
    here = os.path.dirname(os.path.abspath(__file__))
    write_floor_texts(os.path.join(WORK, "floor_texts.h"))
    # The floors take the static program's C library, so that both start
    # and call the same one.
    library = ["-specs", musl_specs()] if program_on_musl() else []
    floor = [compiler, *library, "-static", "-O2", "-I", WORK, os.path.join(here, "floor.c")]
    run(floor + ["-o", FLOOR])
    run(floor + ["-DGATHER", "-o", GATHERING_FLOOR])
    run([compiler, "-O2", "-o", EMPTY_DYNAMIC, os.path.join(here, "empty.c")])


def build_targets():
    listed = subprocess.run(["cmake", "--build", BUILD, "--target", "help"], capture_output=True,
                            text=True).stdout
    return [line.split()[1] for line in listed.splitlines() if line.startswith("... ")]


def program_on_musl():
    with open(os.path.join(BUILD, "CMakeCache.txt")) as cache:
        return any(line.startswith("QUORVANE_LINKS_WITH_MUSL:") and line.strip().endswith("=1")
                   for line in cache)


def musl_specs():
    """The specs file of this machine's musl-dev, found as the build finds it."""
    architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                  text=True).stdout.strip()
    files = subprocess.run(["dpkg", "-L", f"musl-dev:{architecture}"], capture_output=True,
                           text=True).stdout.splitlines()
    return next(name for name in files if name.endswith("/musl-gcc.specs"))


def c_library():
    return "musl" if program_on_musl() else "glibc"


def write_floor_texts(path):
    """The texts floor.c writes, as C strings, from the tests' table of runs,
    and the size of its buffer for a number's text, from the core's limit."""
    sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
    import harness

    def c_string(data):
        return '"' + "".join(chr(b) if 0x20 <= b < 0x7F and chr(b) not in '"\\?' else f"\\{b:03o}"
                             for b in data) + '"'

    with open(path, "w", encoding="ascii") as header:
        header.write("/* Written by bench/run.py from tests/runs/runs.txt and "
                     "src/core/number_text.h. */\n")
        for name in ("prompt", "ask", "invalid", "dec", "hex", "bin"):
            header.write(f"#define TEXT_{name.upper()} {c_string(harness.TEXTS[name])}\n")
        header.write(f"#define NUMBER_TEXT_SIZE {harness.NUMBER_CAPACITY + 1}\n")


def write_inputs():
    """The session's input for Quorvane and the floors, and the same numbers for
    bc and, one a line, for the loops."""
    numbers = [(i * 7919) % 65536 for i in range(CONVERSIONS)]
    session = os.path.join(WORK, "session.txt")
    with open(session, "w") as f:
        f.write("".join(f"{n}\nY\n" for n in numbers[:-1]) + f"{numbers[-1]}\nN\n")
    plain = os.path.join(WORK, "numbers.txt")
    with open(plain, "w") as f:
        f.write("".join(f"{n}\n" for n in numbers))
    bc_session = os.path.join(WORK, "session.bc")
    with open(bc_session, "w") as f:
        f.write("".join(f"obase=16;{n};obase=2;{n}\n" for n in numbers))
    bc_one_shot = os.path.join(WORK, "one-shot.bc")
    with open(bc_one_shot, "w") as f:
        f.write(f"obase=2;{int(ONE_SHOT_NUMBER[:-1], 16)}\n")
    short = os.path.join(WORK, "short.txt")
    with open(short, "w") as f:
        f.write("0\nY\n65535\nY\n300\nN\n")
    one_shot = os.path.join(WORK, "one-shot.txt")
    with open(one_shot, "wb") as f:
        f.write(ONE_SHOT_INPUT)
    return session, bc_session, plain, bc_one_shot, short, one_shot


def output_of(command, stdin_path):
    with open(stdin_path, "rb") as stdin:
        return subprocess.run(command, stdin=stdin, capture_output=True).stdout


def check_floors_match(session, short):
    """A floor is only a floor if it writes exactly what Quorvane writes; the
    gathering floor also in the same write calls."""
    runs = [([QUORVANE, ONE_SHOT_NUMBER, "/b"], [ONE_SHOT_NUMBER], os.devnull),
            ([QUORVANE, "/d/h/b"], [], short),
            ([QUORVANE, "/d/h/b"], [], session)]
    for quorvane, arguments, stdin in runs:
        for floor in (FLOOR, GATHERING_FLOOR):
            if output_of(quorvane, stdin) != output_of([floor] + arguments, stdin):
                sys.exit(f"{floor}'s output differs from {shlex.join(quorvane)} < {stdin}")
    # Write by write on the short runs; the long one is judged by its count.
    for quorvane, arguments, stdin in runs[:2]:
        if writes_made(quorvane, stdin) != writes_made([GATHERING_FLOOR] + arguments, stdin):
            sys.exit(f"the gathering floor's writes differ from {shlex.join(quorvane)} < {stdin}")


# --- instructions -----------------------------------------------------------

class Profile:
    """A callgrind profile: its total, and per function the calls made to it
    and the instructions they cost, callees included."""

    def __init__(self, path):
        self.total = 0
        self.calls = {}      # callee -> number of calls
        self.inclusive = {}  # callee -> instructions of those calls
        self.callers = {}    # callee -> {caller: calls}
        names = {}
        function = callee = None
        pending_calls = None

        def name(text):
            match = re.match(r"\((\d+)\)(?: (.*))?", text)
            if not match:
                return text
            if match.group(2) is not None:
                names[match.group(1)] = match.group(2)
            return names.get(match.group(1), text)

        with open(path) as f:
            for line in f:
                line = line.rstrip("\n")
                if line.startswith("fn="):
                    function = name(line[3:])
                elif line.startswith("cfn="):
                    callee = name(line[4:])
                elif line.startswith("calls="):
                    pending_calls = int(line[6:].split()[0])
                elif line.startswith("summary:") or line.startswith("totals:"):
                    self.total = int(line.split()[1])
                elif pending_calls is not None and line[:1] in "0123456789+-*":
                    cost = int(line.split()[1])
                    self.calls[callee] = self.calls.get(callee, 0) + pending_calls
                    self.inclusive[callee] = self.inclusive.get(callee, 0) + cost
                    self.callers.setdefault(callee, {})
                    self.callers[callee][function] = self.callers[callee].get(function, 0) + pending_calls
                    pending_calls = None

    def per_call(self, prefix):
        """Instructions per call of the one function whose name starts so."""
        for function, count in self.calls.items():
            if function.startswith(prefix) and count:
                return self.inclusive[function] / count, count
        return None, 0

    def allocations(self):
        """Calls into the allocator, by the caller that made them; calls the
        allocator makes to itself are not counted again."""
        def is_allocator(function):
            return any(function == a or function.startswith(a + "(") for a in ALLOCATORS)
        made = {}
        for callee, callers in self.callers.items():
            if not is_allocator(callee):
                continue
            for caller, count in callers.items():
                if not is_allocator(caller):
                    made[caller] = made.get(caller, 0) + count
        return made


def profile(command, stdin_path, name):
    out = os.path.join(WORK, f"callgrind.{name}")
    with open(stdin_path, "rb") as stdin:
        run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + command,
            stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return Profile(out)


# --- wall time ----------------------------------------------------------------

def median_wall(commands, runs, shell):
    """Median wall time in seconds of each command, run by hyperfine on one
    core, the same for all (a pipe's two ends included), in rounds that take
    each command in turn, so that a change in the machine's load falls on
    all of them alike."""
    core = max(os.sched_getaffinity(0))
    rounds = min(runs, 10)
    times = [[] for _ in commands]
    for _ in range(rounds):
        with tempfile.NamedTemporaryFile(suffix=".json") as export:
            options = ["--warmup", str(max(1, runs // rounds // 10)), "--runs", str(runs // rounds),
                       "--style", "none", "--export-json", export.name]
            if not shell:
                options.append("-N")
            run(["taskset", "-c", str(core), "hyperfine"] + options + commands,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            results = json.load(open(export.name))["results"]
        for measured, result in zip(times, results):
            measured.extend(result["times"])
    return [sorted(measured)[len(measured) // 2] for measured in times]


# --- system calls and memory ------------------------------------------------------

def writes_made(command, stdin_path):
    """The payload of every write call, in order."""
    with tempfile.NamedTemporaryFile(suffix=".strace") as trace:
        with open(stdin_path, "rb") as stdin:
            run(["strace", "-e", "trace=write", "-xx", "-s", "4096", "-o", trace.name] + command,
                stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return [m.group(1) for m in re.finditer(r'^write\(1, "([^"]*)"', open(trace.name).read(), re.M)]


def system_calls(command, stdin_path):
    """Write and read calls to standard output and from standard input, the
    children of a shell included."""
    with tempfile.NamedTemporaryFile(suffix=".strace") as trace:
        with open(stdin_path, "rb") as stdin:
            run(["strace", "-f", "-e", "trace=read,write", "-e", "signal=none", "-qq",
                 "-o", trace.name] + command,
                stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        calls = re.findall(r"^(?:\d+ +)?(read|write)\(([01]),", open(trace.name).read(), re.M)
    return (sum(1 for call, fd in calls if (call, fd) == ("write", "1")),
            sum(1 for call, fd in calls if (call, fd) == ("read", "0")))


def peak_resident_kib(command, stdin_path, runs=5):
    """Median peak resident size. GNU time forks from a small process of its
    own; a fork from this Python process would count Python's pages too."""
    sizes = []
    with tempfile.NamedTemporaryFile(suffix=".time") as report:
        for _ in range(runs):
            with open(stdin_path, "rb") as stdin:
                run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                    stdin=stdin, stdout=subprocess.DEVNULL)
            sizes.append(int(open(report.name).read().split()[-1]))
    return sorted(sizes)[len(sizes) // 2]


def memcheck_allocations(command, stdin_path):
    with open(stdin_path, "rb") as stdin:
        result = subprocess.run(["valgrind", "--tool=memcheck"] + command, stdin=stdin,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    match = re.search(r"total heap usage: ([\d,]+) allocs", result.stderr)
    return int(match.group(1).replace(",", "")) if match else None


def machine():
    model = "unknown CPU"
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    return f"nproc {len(os.sched_getaffinity(0))}, {model}, Linux {os.uname().release}"


# --- the table ---------------------------------------------------------------------

def count(n):
    return f"{n:,.0f}" if n >= 100 else f"{n:,.1f}" if n >= 10 else f"{n:,.2f}"


def duration(seconds):
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    if seconds >= 1e-6:
        return f"{seconds * 1e6:.2f} µs"
    return f"{seconds * 1e9:.0f} ns"


def ratio(value, floor):
    return f"{value / floor:.2f}×" if floor else ""


def verdict(met, goal):
    return f"{goal}: {'met' if met else '**missed**'}"


def one_shot_names():
    """Quorvane and the floors under names of one length in one folder, for
    the one-shot runs: musl's start walks the program's path (argv[0]) a
    byte at a time, some six instructions a byte, so a program with a longer
    path would pay for it beside its work."""
    folder = os.path.join(WORK, "one-shot")
    os.makedirs(folder, exist_ok=True)
    links = []
    for program, name in ((QUORVANE, "quorvane"), (GATHERING_FLOOR, "floor-ga"), (FLOOR, "floor-wr")):
        link = os.path.join(folder, name)
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(program, link)
        links.append(link)
    return links


def programs():
    """The one-shot commands and the piped sessions: label, command, standard
    input. Quorvane comes first, the floor to judge it by second."""
    session, bc_session, plain, bc_one_shot, short, one_shot_input = write_inputs()
    quorvane, gathering_floor, floor = one_shot_names()
    one_shot = [
        ("quorvane /d/h/b, input 1 N", [quorvane, "/d/h/b"], one_shot_input),
        ("gathering floor, input 1 N", [gathering_floor], one_shot_input),
        ("floor, a write per text, input 1 N", [floor], one_shot_input),
        ("quorvane, dynamically linked", [QUORVANE_DYNAMIC, "/d/h/b"], one_shot_input),
        ("quorvane 1Ah /b", [quorvane, ONE_SHOT_NUMBER, "/b"], os.devnull),
        ("gathering floor 1Ah", [gathering_floor, ONE_SHOT_NUMBER], os.devnull),
        ("/bin/true", ["/bin/true"], os.devnull),
        ("printf '%X\\n' 26", [shutil.which("printf") or "/usr/bin/printf", "%X\\n", "26"], os.devnull),
        ("bc, obase=2", ["bc", "-q", bc_one_shot], os.devnull),
        ("python3 -c", ["python3", "-c", "print(f'{0x1A:b}')"], os.devnull),
    ]
    piped = [
        ("quorvane /d/h/b", [QUORVANE, "/d/h/b"], session),
        ("gathering floor", [GATHERING_FLOOR], session),
        ("floor, a write per text", [FLOOR], session),
        ("Python loop: int, format X and b", ["python3", "-c", PYTHON_LOOP], plain),
        ("bc: obase 16 and 2", ["bc", "-q"], bc_session),
        ("shell loop of printf %d %X (dash)", ["dash", "-c", SHELL_LOOP], plain),
    ]
    return one_shot, piped, short


def one_shot_rows(one_shot, runs):
    log("one-shot: instructions (callgrind), wall time (hyperfine), writes (strace)")
    instructions = [profile(c, s, f"one-shot.{i}").total for i, (_, c, s) in enumerate(one_shot)]
    wall = median_wall([shlex.join(c) for _, c, _ in one_shot], runs, shell=False)
    floor_instructions, floor_wall = instructions[1], wall[1]
    # Each Quorvane run is judged against the floor's run beside it.
    judged = {0: 1, 4: 5}
    rows = []
    for i, (label, _, _) in enumerate(one_shot):
        goal = ""
        if i in judged:
            goal = verdict(instructions[i] <= ONE_SHOT_GOAL * instructions[judged[i]],
                           f"≤ {ONE_SHOT_GOAL}× the floor's run below it")
        rows.append(("one-shot, instructions" if i == 0 else "", label, count(instructions[i]),
                     ratio(instructions[i], floor_instructions), goal))
    for i, (label, _, _) in enumerate(one_shot):
        rows.append(("one-shot, median wall time" if i == 0 else "", label, duration(wall[i]),
                     ratio(wall[i], floor_wall), ""))
    writes = [len(writes_made(c, s)) for _, c, s in one_shot[:4]]
    rows.append(("one-shot, write calls", " / ".join(label for label, _, _ in one_shot[:4]),
                 " / ".join(str(n) for n in writes), "", verdict(writes[0] == writes[1], "the gathering floor's")))
    return rows


def session_table(piped, runs):
    """One row per program: median wall time (all of them side by side in one
    hyperfine run), instructions and write calls per conversion."""
    log("piped session: instructions (callgrind), wall time (hyperfine), system calls (strace)")
    profiles = [profile(c, s, f"session.{i}") for i, (_, c, s) in enumerate(piped)]
    instructions = [p.total / CONVERSIONS for p in profiles]
    wall = median_wall([f"cat {shlex.quote(s)} | {shlex.join(c)}" for _, c, s in piped], runs,
                       shell=True)
    calls = [system_calls(c, s) for _, c, s in piped]
    rows = []
    for i, (label, _, _) in enumerate(piped):
        writes, reads = calls[i]
        rows.append((label, duration(wall[i]), ratio(wall[i], wall[1]),
                     count(instructions[i]), ratio(instructions[i], instructions[1]),
                     f"{writes / CONVERSIONS:.4f}", f"{writes:,} / {reads:,}"))
    writes, reads = calls[0]
    goals = [verdict(wall[0] <= SESSION_GOAL * wall[1], f"wall time ≤ {SESSION_GOAL}× gathering floor"),
             verdict(instructions[0] <= SESSION_GOAL * instructions[1],
                     f"instructions ≤ {SESSION_GOAL}× gathering floor"),
             verdict(writes <= reads + 1, "write calls ≤ reads of input + 1"),
             verdict(instructions[1] <= FLOOR_SESSION_MOST and wall[1] < wall[0],
                     f"the gathering floor ≤ {FLOOR_SESSION_MOST} instructions a conversion "
                     "and faster than Quorvane")]
    return rows, goals, profiles[0], profiles[1]


def memory_rows(one_shot, piped, quorvane_profile, floor_profile):
    log("memory: peak resident size (GNU time), heap allocations (callgrind, memcheck)")
    true_run = next(entry for entry in one_shot if entry[0] == "/bin/true")
    measured = [(label, peak_resident_kib(c, s)) for label, c, s in (one_shot[0], piped[0], one_shot[1], true_run)]
    true_kib = measured[-1][1]
    rows = []
    for i, (label, kib) in enumerate(measured):
        goal = verdict(max(measured[0][1], measured[1][1]) <= true_kib, "≤ /bin/true") if i == 0 else ""
        label = "quorvane /d/h/b, piped session" if i == 1 else label
        rows.append(("peak resident size" if i == 0 else "", label, f"{kib:,} KiB", "", goal))

    # Both static programs start through the same C library, so whatever the
    # session allocates beyond the floor is the program's own.
    static_allocations = sum(quorvane_profile.allocations().values())
    floor_allocations = sum(floor_profile.allocations().values())
    own = static_allocations - floor_allocations
    rows.append(("heap allocations", "quorvane /d/h/b: the program's own (callgrind, beyond the gathering floor's)",
                 str(own), "", verdict(own == 0, "none")))
    rows.append(("", "quorvane / floor, session: the static C library's start-up (callgrind)",
                 f"{static_allocations} / {floor_allocations}", "", ""))
    _, session_command, session_input = piped[0]
    dynamic = memcheck_allocations([QUORVANE_DYNAMIC] + session_command[1:], session_input)
    empty = memcheck_allocations([EMPTY_DYNAMIC], os.devnull)
    rows.append(("", "quorvane dynamically linked, session / empty C program (memcheck)",
                 f"{dynamic} / {empty}", "", ""))
    return rows


def size_rows():
    """Each static Linux program as its archive holds it, stripped."""
    rows = []
    for program in static_programs():
        if not os.path.exists(program):
            continue
        folder = os.path.relpath(program, BUILD).split(os.sep)[0]
        machine = "host" if folder == "posix" else folder.removeprefix("linux_")
        size = os.path.getsize(program)
        rows.append(("static programs, stripped" if not rows else "", f"quorvane, {machine}",
                     f"{size:,} bytes", "", verdict(size <= 65536, "≤ 64 KiB")))
    return rows


def com_rows():
    # The build's own image, not a leftover of another build folder below it.
    image = os.path.join(BUILD, "dos", "QUORVANE.COM")
    if not os.path.exists(image):
        return [("QUORVANE.COM", "size", "not built", "", "")]
    size = os.path.getsize(image)
    return [("QUORVANE.COM", "size", f"{size:,} bytes", "", verdict(size <= 3072, "≤ 3 KiB"))]


def per_call_rows(piped):
    """Each function's cost in the session, on the dynamically linked program,
    where link-time optimisation has not merged them into the driver."""
    log("instructions per call (callgrind, the dynamically linked program)")
    _, command, stdin = piped[0]
    apart = profile([QUORVANE_DYNAMIC] + command[1:], stdin, "session.dynamic")
    rows = []
    for name in ("parseNumber", "formatNumber", "copyString", "writeString", "readLine",
                 "readKeyEcho"):
        per_call, calls = apart.per_call(f"quorvane::{name}(")
        if per_call is not None:
            rows.append(("instructions per call, in the session, functions kept apart" if not rows else "",
                         f"{name} ({calls:,} calls)", count(per_call), "", ""))
    rows.append(("", "the whole session, per conversion", count(apart.total / CONVERSIONS), "", ""))
    return rows


def install_node_package():
    """The Node.js package, installed from the build's tarball as a user
    would; None when the build made none (no clang, binaryen or npm)."""
    tarballs = glob.glob(NODE_TARBALL_GLOB)
    if not tarballs or not shutil.which("node"):
        return None
    shutil.rmtree(NODE_PREFIX, ignore_errors=True)
    run(["npm", "install", "-g", "--prefix", NODE_PREFIX, "--offline", "--no-audit", "--no-fund",
         "--cache", os.path.join(WORK, "npm-cache"), "--loglevel", "error", tarballs[0]],
        stdout=subprocess.DEVNULL)
    return tarballs[0]


def node_rows(one_shot, piped, one_shot_runs, session_runs):
    """The Node.js package against the native program: wall time only, as
    callgrind would count mostly Node's own start-up and compiler."""
    tarball = install_node_package()
    if not tarball:
        return [("Node.js package", "", "not built", "", "")]
    log("Node.js package: wall time (hyperfine)")
    (_, native, _), (_, native_session, session) = one_shot[0], piped[0]
    package = [NODE_QUORVANE] + native[1:]
    package_session = [NODE_QUORVANE] + native_session[1:]
    for command, stdin in ((package, os.devnull), (package_session, session)):
        if output_of(command, stdin) != output_of([QUORVANE] + command[1:], stdin):
            sys.exit(f"the Node.js package's output differs from the native program's: {shlex.join(command)} < {stdin}")
    one_shot_wall = median_wall([shlex.join(package), shlex.join(native)], one_shot_runs, shell=False)
    session_wall = median_wall([f"cat {shlex.quote(session)} | {shlex.join(c)}"
                                for c in (package_session, native_session)], session_runs, shell=True)
    node_alone = median_wall(["node -e 0"], one_shot_runs, shell=False)[0]
    return [
        ("Node.js package", f"{os.path.basename(tarball)}: size", f"{os.path.getsize(tarball):,} bytes", "", ""),
        ("", f"one-shot {shlex.join(['quorvane'] + native[1:])}: median wall time, package / native",
         f"{duration(one_shot_wall[0])} / {duration(one_shot_wall[1])}",
         f"{one_shot_wall[0] / one_shot_wall[1]:.0f}× native", ""),
        ("", "node -e 0, Node's own start-up", duration(node_alone), "", ""),
        ("", f"piped session of {CONVERSIONS:,} conversions: median wall time, package / native",
         f"{duration(session_wall[0])} / {duration(session_wall[1])}",
         f"{session_wall[0] / session_wall[1]:.2f}× native", ""),
    ]


def print_table(header, rows):
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join(["---"] * len(header)) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--quick", action="store_true", help="fewer timing runs")
    arguments = parser.parse_args()
    one_shot_runs, session_runs = (100, 3) if arguments.quick else (1000, 10)

    ensure_tools()
    build()
    one_shot, piped, short = programs()
    check_floors_match(piped[0][2], short)

    session, goals, quorvane_profile, floor_profile = session_table(piped, session_runs)
    rows = one_shot_rows(one_shot, one_shot_runs)
    rows += memory_rows(one_shot, piped, quorvane_profile, floor_profile)
    rows += size_rows()
    rows += com_rows()
    rows += per_call_rows(piped)
    rows += node_rows(one_shot, piped, one_shot_runs, session_runs)

    print(f"Machine: {machine()}; the static program and the floors on {c_library()}")
    print()
    print(f"Piped session of {CONVERSIONS:,} conversions:")
    print()
    print_table(("program", "median wall time", "× gathering floor", "instructions per conversion",
                 "× gathering floor", "write calls per conversion", "writes / reads of input"),
                session)
    print()
    print("Goals: " + "; ".join(goals) + ".")
    print()
    print_table(("measure", "program", "value", "× gathering floor", "goal"), rows)


if __name__ == "__main__":
    main()
