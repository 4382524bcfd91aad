#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Packs the Node.js package (CMakeLists.txt beside this file).

usage: package.py SOURCES FOLDER VERSION DESCRIPTION NPM TARBALL_FOLDER

FOLDER, which holds the program already (lib/quorvane.wasm), gets the rest
of the package from the checkout SOURCES: package.json with VERSION and
DESCRIPTION filled in, the host quorvane.js as bin/quorvane, the WebAssembly
host's part it shares with the page (lib/asyncify.js), the README, the
licence, and the manual page, whose part about the DOS program and its SEE
ALSO, which name files the package does not hold, give way to the part about
the package (manual-part.1). Then `npm pack` writes quorvane-VERSION.tgz into
TARBALL_FOLDER: npm gives every file the same time and mode, so the same
files make the same bytes; its cache stays in TARBALL_FOLDER, and it asks the
registry nothing."""

import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent


def manual(sources):
    page = (sources / "docs/quorvane.1").read_bytes()
    start = page.find(b"\n.SH THE DOS PROGRAM\n")
    end = page.find(b"\n.SH AUTHORS\n")
    if start < 0 or end < start:
        sys.exit("docs/quorvane.1 no longer has the sections THE DOS PROGRAM and AUTHORS, in that order")
    return page[:start + 1] + (HERE / "manual-part.1").read_bytes() + page[end + 1:]


def main(sources, folder, version, description, npm, tarballs):
    sources, folder = Path(sources), Path(folder)
    for part in ("bin", "lib", "man"):
        (folder / part).mkdir(parents=True, exist_ok=True)
    for source, name in ((HERE / "quorvane.js", "bin/quorvane"),
                         (sources / "src/host/wasm/asyncify.js", "lib/asyncify.js"),
                         (HERE / "README.md", "README.md"), (sources / "LICENSE", "LICENSE")):
        shutil.copy(source, folder / name)
    text = (HERE / "package.json.in").read_text()
    text = text.replace("@PROJECT_VERSION@", version).replace("@PROJECT_DESCRIPTION@", description)
    (folder / "package.json").write_text(text)
    (folder / "man/quorvane.1").write_bytes(manual(sources))
    subprocess.run([npm, "pack", "--pack-destination", tarballs, "--ignore-scripts", "--offline",
                    "--no-update-notifier", "--cache", Path(tarballs) / "npm-cache",
                    "--loglevel", "warn"], cwd=folder, check=True)


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
