#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the page's generated files (CMakeLists.txt beside this file).

usage: page.py program WASM SCRIPT
       page.py script SHARED SOURCE SCRIPT
       page.py worker SOURCE WORKER FOLDER NAME...

program: the WebAssembly program as a base64 constant in SCRIPT, so that the
page carries it and needs no fetch, which a page opened from a file may not
make (a browser refuses it a .wasm).
script: the page's script, the WebAssembly host's part that the Node.js
package shares (SHARED, src/host/wasm/asyncify.js) in front of the page's
own (SOURCE), as one file with one licence line, so that it costs no request
of its own and needs none of the module loading a page opened from a file is
refused.
worker: the service worker from its SOURCE, with the names of the files it
keeps (NAME..., in FOLDER) and a release named by their hashes, so that new
files make a new worker."""

import base64
import hashlib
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


if __name__ == "__main__":
    steps = {"program": program, "script": script, "worker": worker}
    if len(sys.argv) < 2 or sys.argv[1] not in steps:
        sys.exit(__doc__)
    steps[sys.argv[1]](*sys.argv[2:])
