#!/usr/bin/env python3
"""Installs the build as a user would and checks what lands, then runs the
installed program.

  check_install.py prefix BUILD [DOS_PROGRAM]
      `cmake --install BUILD --prefix` a fresh folder.
  check_install.py package BUILD VERSION [DOS_PROGRAM]
      `cpack -G DEB` from BUILD, then the package's fields and files, and
      lintian's verdict; the program is run from the unpacked package.
      Exits 77 (skipped) where dpkg-deb is missing, or where lintian is
      missing and all else passed.

DOS_PROGRAM is the path of QUORVANE.COM when the build makes it; it must
then be installed too, byte for byte. So must every file of the web page's
folder, given as --web-page=FOLDER when the build makes the page, in
share/quorvane/web/."""

import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
from pathlib import Path

SKIPPED = 77

# The build's own cmake and cpack, when the test names them.
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
CPACK = os.environ.get("CPACK_COMMAND", "cpack")

# Every file an installation holds, under its prefix, and its permissions. The
# Debian package has its manual page compressed, a changelog, and lintian's
# overrides.
INSTALLED = {
    "bin/quorvane": 0o755,
    "share/man/man1/quorvane.1": 0o644,
    "share/doc/quorvane/copyright": 0o644,
}
PACKAGED = {
    "bin/quorvane": 0o755,
    "share/man/man1/quorvane.1.gz": 0o644,
    "share/doc/quorvane/copyright": 0o644,
    "share/doc/quorvane/changelog.gz": 0o644,
    "share/lintian/overrides/quorvane": 0o644,
}
INSTALLED_DOS_PROGRAM = "share/quorvane/QUORVANE.COM"
INSTALLED_WEB_PAGE = "share/quorvane/web"
WEB_PAGE = None  # the build's page folder, from --web-page

ONE_SHOT = (["1Ah", "/b"], b"N",
            b"\r\nThe number in binary is: 11010B\r\nTry another (Y/N) ? ", 0)

MAINTAINER = "The Quorvane developers <quorvane@users.invalid>"
MANUAL = Path(__file__).resolve().parents[2] / "docs/quorvane.1"


def files_under(root):
    return {str(path.relative_to(root)): stat.S_IMODE(path.stat().st_mode)
            for path in root.rglob("*") if path.is_file() or path.is_symlink()}


def web_page_files():
    """The page's files, each installed name with the file built."""
    if not WEB_PAGE:
        return {}
    return {f"{INSTALLED_WEB_PAGE}/{path.name}": path
            for path in sorted(Path(WEB_PAGE).iterdir()) if path.is_file()}


def expected_files(listed, dos_program):
    files = dict(listed)
    if dos_program:
        files[INSTALLED_DOS_PROGRAM] = 0o644
    files.update({name: 0o644 for name in web_page_files()})
    return files


def check_tree(root, listed, dos_program, failures):
    found = files_under(root)
    expected = expected_files(listed, dos_program)
    for name in sorted(expected.keys() - found.keys()):
        failures.append(f"{name} is not installed")
    for name in sorted(found.keys() - expected.keys()):
        failures.append(f"{name} is installed but no one asked for it")
    for name in sorted(expected.keys() & found.keys()):
        if found[name] != expected[name]:
            failures.append(f"{name} has mode {found[name]:o}, expected {expected[name]:o}")

    copyright_file = root / "share/doc/quorvane/copyright"
    if copyright_file.is_file() and \
            "Copyright (c) 2026 The Quorvane developers" not in copyright_file.read_text():
        failures.append("the copyright file holds no copyright line")
    installed_dos_program = root / INSTALLED_DOS_PROGRAM
    if dos_program and installed_dos_program.is_file() and \
            installed_dos_program.read_bytes() != Path(dos_program).read_bytes():
        failures.append("the installed QUORVANE.COM is not the one built")
    for name, built in web_page_files().items():
        if (root / name).is_file() and (root / name).read_bytes() != built.read_bytes():
            failures.append(f"the installed {name} is not the one built")


def check_program_runs(program, failures):
    if not program.is_file():
        return
    arguments, standard_input, output, code = ONE_SHOT
    result = subprocess.run([program, *arguments], input=standard_input,
                            capture_output=True, timeout=10)
    if result.stdout != output or result.returncode != code:
        failures.append(f"the installed program gave {result.stdout!r}, code "
                        f"{result.returncode}; expected {output!r}, code {code}")


def check_prefix(build, dos_program):
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        prefix = Path(scratch) / "prefix"
        result = subprocess.run([CMAKE, "--install", build, "--prefix", prefix],
                                capture_output=True, text=True)
        if result.returncode != 0:
            return [f"cmake --install failed:\n{result.stdout}{result.stderr}"]
        check_tree(prefix, INSTALLED, dos_program, failures)
        check_program_runs(prefix / "bin/quorvane", failures)
    return failures


def control_fields(package):
    control = subprocess.run(["dpkg-deb", "--field", package], capture_output=True,
                             text=True, check=True).stdout
    fields = {}
    name = None
    for line in control.splitlines():
        if line.startswith(" ") and name:
            fields[name] += "\n" + line
        else:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return fields


def shared_libraries(program):
    """The shared libraries the program loads, each with the package that
    holds it; none for a static program."""
    dynamic = subprocess.run(["readelf", "--dynamic", program], capture_output=True,
                             text=True, check=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", dynamic)
    if not needed:
        return {}
    loaded = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    paths = dict(re.findall(r"^\s*(\S+) => (/\S+)", loaded, re.MULTILINE))
    owners = {}
    for library in needed:
        path = paths.get(library, library)
        owner = subprocess.run(["dpkg", "--search", path], capture_output=True, text=True)
        if owner.returncode != 0:
            owner = subprocess.run(["dpkg", "--search", os.path.realpath(path)],
                                   capture_output=True, text=True)
        owners[library] = owner.stdout.split(":")[0] if owner.returncode == 0 else "?"
    return owners


def check_control(fields, version, program, failures):
    architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                  text=True).stdout.strip()
    wanted = {
        "Package": "quorvane",
        "Version": version,
        "Section": "utils",
        "Priority": "optional",
        "Maintainer": MAINTAINER,
        "Architecture": architecture,
    }
    for name, value in wanted.items():
        if fields.get(name) != value:
            failures.append(f"field {name} is {fields.get(name)!r}, expected {value!r}")
    depends = {entry.split()[0] for entry in fields.get("Depends", "").split(",") if entry.strip()}
    for library, owner in shared_libraries(program).items():
        if owner not in depends:
            failures.append(f"the program needs {library}, from {owner}, but Depends "
                            f"names only {sorted(depends)}")
    summary, _, long_description = fields.get("Description", "").partition("\n")
    if not summary or "decimal" not in long_description:
        failures.append(f"the description lacks its summary or its long text: {summary!r}")


def check_package(build, version, dos_program):
    if shutil.which("dpkg-deb") is None:
        print("dpkg-deb is missing: skipped")
        return None
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        result = subprocess.run(
            [CPACK, "-G", "DEB", "--config", Path(build) / "CPackConfig.cmake",
             "-B", scratch / "out"], capture_output=True, text=True)
        packages = list((scratch / "out").glob("*.deb"))
        if result.returncode != 0 or len(packages) != 1:
            return [f"cpack made {len(packages)} packages:\n{result.stdout}{result.stderr}"]
        package = packages[0]
        unpacked = scratch / "unpacked"
        subprocess.run(["dpkg-deb", "--extract", package, unpacked], check=True)
        check_control(control_fields(package), version, unpacked / "usr/bin/quorvane",
                      failures)
        if sorted(p.name for p in unpacked.iterdir()) != ["usr"]:
            failures.append("the package installs outside /usr")
        check_tree(unpacked / "usr", PACKAGED, dos_program, failures)
        check_debian_files(unpacked / "usr", version, failures)
        check_program_runs(unpacked / "usr/bin/quorvane", failures)
        if not failures:
            return run_lintian(package)
    return failures


def check_debian_files(usr, version, failures):
    """The page is the manual byte for byte, the changelog's newest entry is
    this version, and the program links the system's C library, as Debian
    asks, rather than carrying a copy of it."""
    page = usr / "share/man/man1/quorvane.1.gz"
    if page.is_file() and gzip.decompress(page.read_bytes()) != MANUAL.read_bytes():
        failures.append("the packaged manual page is not docs/quorvane.1")
    changelog = usr / "share/doc/quorvane/changelog.gz"
    if changelog.is_file():
        newest = gzip.decompress(changelog.read_bytes()).decode().partition("\n")[0]
        if not newest.startswith(f"quorvane ({version}) "):
            failures.append(f"the changelog's newest entry is not {version}: {newest!r}")
    program = usr / "bin/quorvane"
    if program.is_file() and "libc.so.6" not in shared_libraries(program):
        failures.append("the packaged program does not link the system's C library")


def run_lintian(package):
    """None (skipped) without lintian; otherwise no tag may be left, from
    errors down to information, but those the package overrides with its
    reason."""
    if shutil.which("lintian") is None:
        print("lintian is missing: the package passed all else, lintian skipped")
        return None
    result = subprocess.run(["lintian", "--fail-on", "error,warning,info", "--display-info",
                             package], capture_output=True, text=True)
    if result.returncode != 0:
        return [f"lintian, code {result.returncode}:\n{result.stdout}"]
    return []


def main():
    global WEB_PAGE
    arguments = []
    for argument in sys.argv[1:]:
        if argument.startswith("--web-page="):
            WEB_PAGE = argument.split("=", 1)[1]
        else:
            arguments.append(argument)
    mode, build, *rest = arguments
    if mode == "prefix":
        failures = check_prefix(build, rest[0] if rest else None)
    else:
        version, *rest = rest
        failures = check_package(build, version, rest[0] if rest else None)
        if failures is None:
            return SKIPPED
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
