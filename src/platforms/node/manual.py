#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the package's manual page: the project's (MANUAL), with its part
about the DOS program and its SEE ALSO, which name files the package does not
hold, replaced by the part about the package (PART).

usage: manual.py MANUAL PART OUTPUT"""

import sys
from pathlib import Path

manual_path, part_path, output = sys.argv[1:]
manual = Path(manual_path).read_bytes()
start = manual.find(b"\n.SH THE DOS PROGRAM\n")
end = manual.find(b"\n.SH AUTHORS\n")
if start < 0 or end < start:
    sys.exit(f"{manual_path} no longer has the sections THE DOS PROGRAM and AUTHORS, in that order")
Path(output).write_bytes(manual[:start + 1] + Path(part_path).read_bytes() + manual[end + 1:])
