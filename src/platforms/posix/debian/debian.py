#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the files every architecture's Debian package holds besides its
program (platform.cmake, a folder up).

usage: debian.py SOURCES FOLDER VERSION CONTACT GZIP [--web]

Into FOLDER: the manual page and the changelog of the checkout SOURCES,
compressed by GZIP -9n (no name or time stamp), as Debian's policy asks;
the copyright file in Debian's form (copyright.in beside this script), its
holder and licence LICENSE's own; and lintian's overrides, the web page's
among them with --web, where the package holds the page (an override left
unused is a tag of its own)."""

import re
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent


def compressed(gzip, source, output):
    with open(source, "rb") as text, open(output, "wb") as written:
        subprocess.run([gzip, "-9n"], stdin=text, stdout=written, check=True)


def copyright_file(licence, version, contact):
    """copyright.in filled in: the holder from LICENSE's copyright line, and
    LICENSE's text after it as Debian writes a licence, each line indented
    and each blank one a dot."""
    holder = re.search(r"^Copyright (?:\(c\) )?(.*)$", licence, re.M).group(1)
    text = licence.split("\n\n", 2)[2].strip()
    text = " " + text.replace("\n\n", "\n.\n").replace("\n", "\n ")
    filled = {"CPACK_PACKAGE_CONTACT": contact, "PROJECT_VERSION": version,
              "QUORVANE_COPYRIGHT": holder, "QUORVANE_MIT_TEXT": text}
    return re.sub(r"@(\w+)@", lambda name: filled[name.group(1)], (HERE / "copyright.in").read_text())


def main(sources, folder, version, contact, gzip, *web):
    sources, folder = Path(sources), Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for name in ("quorvane.1", "changelog"):
        compressed(gzip, sources / "docs" / name, folder / f"{name}.gz")
    licence = (sources / "LICENSE").read_text()
    (folder / "copyright").write_text(copyright_file(licence, version, contact))
    parts = ["lintian-overrides"] + (["lintian-overrides-web"] if web == ("--web",) else [])
    (folder / "lintian-overrides").write_text("".join((HERE / part).read_text() for part in parts))


if __name__ == "__main__":
    if len(sys.argv) not in (6, 7):
        sys.exit(__doc__)
    main(*sys.argv[1:])
