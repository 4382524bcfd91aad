#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every source, build and script file of the project names its licence in
an SPDX line near its top, so that a file copied out of the project still
says under what terms.

  tools/licence-lines.py [--add] [SOURCES]

Lists the tracked files of the git checkout SOURCES (the project's own, by
default) that should carry the line and do not, and exits 1 if there are
any; with --add, writes the line into each, in the comment form of its
kind, after a first line that must stay first (#!, <!DOCTYPE, <?xml).
Exits 77 where SOURCES is no git checkout, or git is missing, so that its
tracked files are unknown.

Source, build and script files are those of the kinds below, CMakeLists.txt
and any file that starts with #!; data (tables of runs, fuzz seeds, JSON,
templates of data files), documents and the export-subst stamps are not."""

import subprocess
import sys
from pathlib import Path

IDENTIFIER = "SPDX-License-Identifier: MIT"
SKIPPED = 77
# How far down the line may stand.
NEAR_THE_TOP = 5

# Each kind's comment, around the identifier.
COMMENTS = {
    ".cpp": "// {}", ".h": "// {}", ".c": "// {}", ".js": "// {}",
    ".S": "/* {} */", ".ld": "/* {} */", ".css": "/* {} */",
    ".cmake": "# {}", ".py": "# {}", ".sh": "# {}",
    ".html": "<!-- {} -->", ".svg": "<!-- {} -->",
}
NAMES = {"CMakeLists.txt": "# {}"}
# First lines that must stay first.
FIRST_LINES = ("#!", "<!DOCTYPE", "<?xml")


def comment_of(path, text):
    """The comment form the file takes, or None for a file that is no
    source, build or script file."""
    if path.name in NAMES:
        return NAMES[path.name]
    if path.suffix in COMMENTS:
        form = COMMENTS[path.suffix]
        # A script that sh starts and node then runs (bin/quorvane) takes a
        # line both read: sh a null command, node a string and a comment.
        if path.suffix == ".js" and text.startswith("#!/bin/sh"):
            form = "':' // {}"
        return form
    if text.startswith("#!"):
        return "# {}"
    return None


def tracked(sources):
    """The checkout's tracked files, or None where they are unknown: no git
    checkout, or no git to ask."""
    try:
        listed = subprocess.run(["git", "-C", str(sources), "ls-files", "-z"],
                                capture_output=True, text=True)
    except FileNotFoundError:
        return None
    if listed.returncode != 0:
        return None
    return [sources / name for name in listed.stdout.split("\0") if name]


def carries(text):
    return any(IDENTIFIER in line for line in text.splitlines()[:NEAR_THE_TOP])


def with_line(text, form):
    line = form.format(IDENTIFIER) + "\n"
    first, newline, rest = text.partition("\n")
    if first.startswith(FIRST_LINES):
        return first + newline + line + rest
    return line + text


def main():
    arguments = sys.argv[1:]
    add = "--add" in arguments
    arguments = [argument for argument in arguments if argument != "--add"]
    sources = Path(arguments[0] if arguments else Path(__file__).resolve().parents[1])
    files = tracked(sources)
    if files is None:
        print(f"SKIP {sources} is no git checkout, or git is missing")
        return SKIPPED
    lacking = []
    for path in files:
        if not path.is_file() or path.is_symlink():
            continue
        try:
            text = path.read_text()
        except UnicodeDecodeError:
            continue
        form = comment_of(path, text)
        if form is None or carries(text):
            continue
        if add:
            path.write_text(with_line(text, form))
        else:
            lacking.append(str(path.relative_to(sources)))
    for name in lacking:
        print(f"FAIL {name} names no licence ({IDENTIFIER} in its first {NEAR_THE_TOP} lines)")
    return 1 if lacking else 0


if __name__ == "__main__":
    sys.exit(main())
