# SPDX-License-Identifier: MIT
"""Runs the Windows program under wine, headless, in a private prefix.

The prefix lives in the build folder and is made once (wineboot takes a few
seconds); a persistent wineserver then makes each run take a few tens of
milliseconds. Wine's helper processes outlive a run and inherit the streams
of whatever started them, so they are started with their streams on
/dev/null, and each run's output is captured through a file, never a pipe
that would stay open behind it. Even told to be quiet, wine writes lines of
its own to standard error: the program is judged by its standard output and
its exit code only.

usage: wine.py start PREFIX PROGRAM | wine.py stop PREFIX
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402


def environment(prefix):
    env = dict(os.environ, WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def quietly(command, prefix, timeout):
    """Runs a wine tool with its streams on /dev/null; gives its exit code."""
    return subprocess.run(command, env=environment(prefix), stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=timeout).returncode


def start(prefix, program):
    """Makes the prefix when it is new, leaves a wineserver running for it
    (wineserver -p says 2 when one is running already), and starts wine's
    helper processes here, with their streams on /dev/null, rather than in
    whichever test runs first. Then waits until the prefix runs the program:
    its first run, with no input, writes the opening, and the tests start
    from a prefix in that state, not from one still settling."""
    new = not os.path.exists(os.path.join(prefix, "system.reg"))
    os.makedirs(prefix, exist_ok=True)
    if quietly(["wineserver", "-p"], prefix, timeout=60) not in (0, 2):
        sys.exit("wineserver did not start")
    if quietly(["wineboot", "-i"] if new else ["wineboot"], prefix, timeout=300) != 0:
        sys.exit("wineboot could not ready the prefix")
    opening = harness.TEXTS["open"] + harness.TEXTS["prompt"]

    def runs_the_program():
        code, output, wine_said = run(prefix, program, [], b"")
        if output != opening:
            print(f"not ready: code {code}, {len(output)} bytes written, "
                  f"standard error {wine_said[-300:]!r}")
        return output == opening

    harness.wait_for(runs_the_program, "the prefix to run the program", poll=0.5)


def stop(prefix):
    """Ends the wineserver and everything it runs, and waits until it has."""
    quietly(["wineserver", "-k"], prefix, timeout=60)
    quietly(["wineserver", "-w"], prefix, timeout=60)


def run(prefix, program, arguments, input_bytes, timeout=harness.PATIENCE):
    """Runs the program with standard input and output on files; gives its
    exit code, everything it wrote to standard output, and what wine wrote to
    standard error (for a report, never to judge the program by)."""
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stdout, \
            tempfile.TemporaryFile() as stderr:
        stdin.write(input_bytes)
        stdin.seek(0)
        code = subprocess.run(["wine", program, *arguments], env=environment(prefix),
                              stdin=stdin, stdout=stdout, stderr=stderr,
                              timeout=timeout).returncode
        stdout.seek(0)
        stderr.seek(0)
        return code, stdout.read(), stderr.read()


if __name__ == "__main__":
    action, *arguments = sys.argv[1:]
    {"start": start, "stop": stop}[action](*arguments)
