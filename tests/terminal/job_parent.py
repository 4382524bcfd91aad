#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a command as the foreground job of the terminal this process leads,
as a shell without job control would, and never touches the terminal's
settings: whatever they are when the command has ended is what the command
left. It outlives the terminal's hang-up. The command's group is not
orphaned (this process is in its session), so a stop really stops it.
Writes the command's process id, then its end as subprocess gives it (-N
for a signal), each on a line, to the descriptor given. With --shell it
takes the foreground back whenever the command stops, as a shell with job
control does, and writes "stopped" then.

usage: job_parent.py [--shell] DESCRIPTOR COMMAND [ARGUMENT...]
"""

import os
import signal
import sys


def main():
    arguments = sys.argv[1:]
    shell = arguments[0] == "--shell"
    if shell:
        arguments = arguments[1:]
    report = int(arguments[0])
    command = arguments[1:]
    # The parent outlives a hang-up of the terminal, to report the command's
    # end, and takes the foreground back from the background; the command
    # gets the dispositions this process was started with.
    hang_up = signal.signal(signal.SIGHUP, signal.SIG_IGN)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    go_reading, go_writing = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(go_writing)
        os.setpgid(0, 0)
        # Python ignores these two itself; the command gets the defaults.
        for signal_number in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGTTOU):
            signal.signal(signal_number, signal.SIG_DFL)
        signal.signal(signal.SIGHUP, hang_up)
        # Until the group is the terminal's foreground, so that the command
        # never starts in the background.
        os.read(go_reading, 1)
        os.execvp(command[0], command)
    os.close(go_reading)
    os.setpgid(pid, pid)
    os.tcsetpgrp(0, pid)
    os.write(go_writing, b"x")
    os.close(go_writing)
    os.write(report, f"{pid}\n".encode())
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED if shell else 0)
        if not os.WIFSTOPPED(status):
            break
        os.tcsetpgrp(0, os.getpgrp())
        os.write(report, b"stopped\n")
    ended = -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
    os.write(report, f"{ended}\n".encode())


if __name__ == "__main__":
    main()
