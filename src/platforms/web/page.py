#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the page into a folder of its own (CMakeLists.txt beside this file).

usage: page.py WASM SHARED SOURCE LICENCE FOLDER NAME...

Into FOLDER go the page's files NAME..., taken from the folder SOURCE, and
with them LICENCE as LICENSE.txt. Three are written rather than copied:
program.js, the WebAssembly program WASM as a base64 constant, so that the
page carries it and needs no fetch, which a page opened from a file may not
make (a browser refuses it a .wasm); page.js, the WebAssembly host's part
that the Node.js package shares (SHARED, src/host/wasm/asyncify.js) in front
of the page's own, as one file with one licence line, so that it costs no
request of its own and needs none of the module loading a page opened from
a file is refused; and service-worker.js, with the names of the files it
keeps (program.js and NAME...) and a release named by their hashes, so that
new files make a new worker."""

import base64
import hashlib
import shutil
import sys
from pathlib import Path

LICENCE_LINE = b"// SPDX-License-Identifier: MIT\n"


def program(wasm, script):
    encoded = base64.b64encode(Path(wasm).read_bytes()).decode()
    Path(script).write_text("// Quorvane, compiled to WebAssembly. SPDX-License-Identifier: MIT "
                            f"(LICENSE.txt)\nconst quorvaneProgram = '{encoded}';\n")


def script(shared, source, output):
    parts = [Path(part).read_bytes().removeprefix(LICENCE_LINE) for part in (shared, source)]
    Path(output).write_bytes(b"// Quorvane's web page. SPDX-License-Identifier: MIT (LICENSE.txt)\n"
                             + b"".join(parts))


def worker(source, output, folder, *names):
    hashes = "".join(f"{name} {hashlib.sha256((Path(folder) / name).read_bytes()).hexdigest()}\n"
                     for name in names)
    release = hashlib.sha256(hashes.encode()).hexdigest()[:16]
    text = Path(source).read_bytes().replace(b"@QUORVANE_PAGE_RELEASE@", release.encode())
    listed = ", ".join(f"'{name}'" for name in names).encode()
    Path(output).write_bytes(text.replace(b"@QUORVANE_PAGE_FILES@", listed))


def page(wasm, shared, source, licence, folder, *names):
    source, folder = Path(source), Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for name in names:
        if name != "page.js":
            shutil.copyfile(source / name, folder / name)
    shutil.copyfile(licence, folder / "LICENSE.txt")
    program(wasm, folder / "program.js")
    script(shared, source / "page.js", folder / "page.js")
    worker(source / "service-worker.js", folder / "service-worker.js", folder, "program.js", *names)


if __name__ == "__main__":
    if len(sys.argv) < 7:
        sys.exit(__doc__)
    page(*sys.argv[1:])
