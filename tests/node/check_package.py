#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Node.js package as a user meets it: the tarball's files, its README
and manual page, which speak of nothing the package lacks, the same bytes
when packed again from files of other times, `npm install -g --prefix` into
a fresh folder, the manual page that lands there, and `npx` from the
tarball. The installed prefix is left for the runs that follow
(run_pipes.py, run_terminal.py).

usage: check_package.py TARBALL PREFIX VERSION
"""

import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tarfile
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402
from harness import results  # noqa: E402

TARBALL = PREFIX = VERSION = None  # set from the command line

# Every file of the tarball and whether it is executable.
FILES = {
    "package/bin/quorvane": True,
    "package/lib/quorvane.wasm": False,
    "package/lib/asyncify.js": False,
    "package/man/quorvane.1": False,
    "package/README.md": False,
    "package/LICENSE": False,
    "package/package.json": False,
}

ONE_SHOT = (["1Ah", "/b"], results(binary=b"11010"))


def npm(*arguments, cwd=None, cache):
    """npm without the registry: whatever it needs must be in the tarball."""
    return subprocess.run(["npm", *arguments, "--offline", "--no-audit", "--no-fund",
                           "--cache", cache, "--loglevel", "error"],
                          cwd=cwd, capture_output=True, check=True)


class Tarball(unittest.TestCase):
    def test_holds_the_program_its_manual_readme_and_licence(self):
        with tarfile.open(TARBALL) as tarball:
            members = {member.name: member for member in tarball.getmembers()}
            self.assertEqual(set(members), set(FILES))
            for name, executable in FILES.items():
                self.assertEqual(bool(members[name].mode & stat.S_IXUSR), executable, name)
            manifest = json.load(tarball.extractfile("package/package.json"))
        self.assertEqual(manifest["name"], "quorvane")
        self.assertEqual(manifest["version"], VERSION)
        self.assertEqual(manifest["bin"], {"quorvane": "bin/quorvane"})
        self.assertEqual(manifest["engines"], {"node": ">=18"})
        self.assertNotIn("dependencies", manifest)

    def test_every_link_of_the_readme_resolves_inside_the_package(self):
        """npm shows the README on the package's page, and the package is all
        a user has: a link to anything else in the project is dead there."""
        with tarfile.open(TARBALL) as tarball:
            readme = tarball.extractfile("package/README.md").read().decode()
        links = re.findall(r"\]\(([^)\s]+)\)", readme)
        self.assertTrue(links)
        for link in links:
            self.assertIn("package/" + link, FILES, link)

    def test_the_manual_page_names_no_program_the_package_lacks(self):
        with tarfile.open(TARBALL) as tarball:
            manual = tarball.extractfile("package/man/quorvane.1").read().decode()
        for absent in ("QUORVANE.COM", "quorvane.exe", "share/quorvane"):
            self.assertNotIn(absent, manual)
        self.assertIn(".SH THE NODE.JS PACKAGE", manual)
        if shutil.which("groff"):
            formatted = subprocess.run(["groff", "-man", "-ww", "-z"], input=manual.encode(),
                                       capture_output=True)
            self.assertEqual((formatted.returncode, formatted.stderr), (0, b""))

    def test_packed_again_from_newer_files_gives_the_same_bytes(self):
        with tempfile.TemporaryDirectory(prefix="quorvane-node-") as work:
            with tarfile.open(TARBALL) as tarball:
                # Python from 3.12 asks how far to trust a tarball; this one is ours.
                trusted = {"filter": "tar"} if hasattr(tarfile, "tar_filter") else {}
                tarball.extractall(work, **trusted)
            folder = os.path.join(work, "package")
            for name in FILES:
                os.utime(os.path.join(work, name), (1e9, 1e9))
            npm("pack", "--pack-destination", work, "--ignore-scripts", cwd=folder,
                cache=os.path.join(work, "cache"))
            with open(TARBALL, "rb") as built, \
                    open(os.path.join(work, os.path.basename(TARBALL)), "rb") as again:
                self.assertEqual(again.read(), built.read())


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(PREFIX, ignore_errors=True)
        os.makedirs(PREFIX)
        npm("install", "-g", "--prefix", PREFIX, TARBALL, cache=os.path.join(PREFIX, ".npm-cache"))

    def test_the_command_runs(self):
        program = os.path.join(PREFIX, "bin", "quorvane")
        self.assertTrue(os.access(program, os.X_OK))
        arguments, output = ONE_SHOT
        result = subprocess.run([program, *arguments], input=b"N", capture_output=True)
        self.assertEqual((result.stdout, result.returncode), (output, 0))

    def test_man_finds_the_manual_page(self):
        if not shutil.which("man"):
            self.skipTest("man is not installed")
        manual = os.path.join(PREFIX, "share", "man", "man1", "quorvane.1")
        found = subprocess.run(["man", "-w", "quorvane"], capture_output=True, text=True,
                               env=dict(os.environ, MANPATH=os.path.join(PREFIX, "share", "man")))
        self.assertEqual(os.path.realpath(found.stdout.strip()), os.path.realpath(manual))

    def test_npx_runs_it_from_the_tarball(self):
        arguments, output = ONE_SHOT
        with tempfile.TemporaryDirectory(prefix="quorvane-npx-") as work:
            result = subprocess.run(
                ["npx", "--yes", "--offline", "--cache", os.path.join(work, "cache"),
                 "--package", TARBALL, "--", "quorvane", *arguments],
                input=b"N", capture_output=True, cwd=work)
        self.assertEqual((result.stdout, result.returncode), (output, 0), result.stderr)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    TARBALL, PREFIX, VERSION = (os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]),
                                sys.argv[3])
    sys.exit(harness.run_unittests(3))
