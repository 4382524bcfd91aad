#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Installs the build as a user would and checks what lands, then runs the
installed program.

  check_install.py prefix BUILD [BUILT=INSTALLED ...]
      `cmake --install BUILD --prefix` a fresh folder.
  check_install.py package BUILD VERSION [BUILT=INSTALLED ...]
      `cpack -G DEB` from BUILD, then the package's fields and files, and
      hardening-check's and lintian's verdicts; the program is run from the
      unpacked package. Exits 77 (skipped) where dpkg-deb is missing, or
      where hardening-check or lintian is missing and all else passed.

Each BUILT=INSTALLED names a file of another platform's program that the
build made (QUORVANE.COM, say) and where under the prefix it must be
installed too, byte for byte."""

import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import PATIENCE, table  # noqa: E402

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

# A run of the table that an installed program is tried with.
ONE_SHOT = next(run for run in table.load() if run.name == "number-argument")

MAINTAINER = "The Quorvane developers <quorvane@users.invalid>"
MANUAL = Path(__file__).resolve().parents[2] / "docs/quorvane.1"
LICENCE = Path(__file__).resolve().parents[2] / "LICENSE"
DEP5_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def files_under(root):
    return {str(path.relative_to(root)): stat.S_IMODE(path.stat().st_mode)
            for path in root.rglob("*") if path.is_file() or path.is_symlink()}


def check_tree(root, listed, platform_files, failures):
    found = files_under(root)
    expected = dict(listed) | {installed: 0o644 for installed in platform_files.values()}
    for name in sorted(expected.keys() - found.keys()):
        failures.append(f"{name} is not installed")
    for name in sorted(found.keys() - expected.keys()):
        failures.append(f"{name} is installed but no one asked for it")
    for name in sorted(expected.keys() & found.keys()):
        if found[name] != expected[name]:
            failures.append(f"{name} has mode {found[name]:o}, expected {expected[name]:o}")

    copyright_file = root / "share/doc/quorvane/copyright"
    if copyright_file.is_file():
        copyright_text = copyright_file.read_text()
        if listed is PACKAGED:
            check_debian_copyright(copyright_text, failures)
        elif LICENCE.read_text() not in copyright_text:
            failures.append("the copyright file does not hold LICENSE")
    # The page's folder, copied to a host as it is, carries Quorvane's licence.
    if any(installed.startswith("share/quorvane/web/") for installed in platform_files.values()):
        licence = root / "share/quorvane/web/LICENSE.txt"
        if not licence.is_file() or licence.read_text() != LICENCE.read_text():
            failures.append("the page's LICENSE.txt is not Quorvane's licence")
    for built, installed in platform_files.items():
        if (root / installed).is_file() and (root / installed).read_bytes() != Path(built).read_bytes():
            failures.append(f"the installed {installed} is not the one built")


def deb822_paragraphs(text):
    """The paragraphs of a Debian control-style file, each a dict of its
    fields (a continued field's lines joined by newlines, as written)."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def licence_text(field):
    """A License field's text, as the licence file writes it."""
    lines = field.split("\n")[1:]
    return "\n".join("" if line.strip() == "." else line[1:] for line in lines) + "\n"


def check_debian_copyright(text, failures):
    """Debian's machine-readable form: its header, Quorvane's files under
    LICENSE's holder and the MIT licence with LICENSE's own text, and a
    paragraph with the text of every licence a Files paragraph names."""
    paragraphs = deb822_paragraphs(text)
    header = paragraphs[0]
    if header.get("Format") != DEP5_FORMAT or header.get("Upstream-Name") != "Quorvane":
        failures.append(f"the copyright file's header is not Debian's machine-readable one: {header}")
        return
    licence = LICENCE.read_text()
    holder = re.search(r"^Copyright \(c\) (.*)$", licence, re.M).group(1)
    files = [p for p in paragraphs if "Files" in p]
    every = next((p for p in files if p["Files"] == "*"), {})
    if every.get("License") != "MIT" or holder not in every.get("Copyright", ""):
        failures.append(f"the copyright file's Files: * is not {holder}'s under MIT: {every}")
    texts = {p["License"].split("\n")[0]: p["License"] for p in paragraphs[1:]
             if "Files" not in p and "License" in p}
    body = licence.split("\n\n", 2)[2]
    if "MIT" not in texts or licence_text(texts["MIT"]) != body:
        failures.append("the copyright file's MIT licence is not LICENSE's text")
    for paragraph in files:
        for name in re.split(r" and | or ", paragraph.get("License", "").split("\n")[0]):
            if name not in texts:
                failures.append(f"the copyright file names the licence {name!r} without its text")


def check_program_runs(program, failures):
    if not program.is_file():
        return
    arguments, standard_input, output, code = (ONE_SHOT.arguments, ONE_SHOT.input,
                                               ONE_SHOT.output, ONE_SHOT.code)
    result = subprocess.run([program, *arguments], input=standard_input,
                            capture_output=True, timeout=PATIENCE)
    if result.stdout != output or result.returncode != code:
        failures.append(f"the installed program gave {result.stdout!r}, code "
                        f"{result.returncode}; expected {output!r}, code {code}")


def check_prefix(build, platform_files):
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        prefix = Path(scratch) / "prefix"
        result = subprocess.run([CMAKE, "--install", build, "--prefix", prefix],
                                capture_output=True, text=True)
        if result.returncode != 0:
            return [f"cmake --install failed:\n{result.stdout}{result.stderr}"]
        check_tree(prefix, INSTALLED, platform_files, failures)
        check_program_runs(prefix / "bin/quorvane", failures)
        # A plain installation takes the dynamic program, hardened as a
        # distribution's programs are; the static one is a user's choice.
        program, dynamic = prefix / "bin/quorvane", Path(build) / "src/dynamic/quorvane"
        if program.is_file() and program.read_bytes() != dynamic.read_bytes():
            failures.append("the installed program is not the dynamic one")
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


def check_package(build, version, platform_files):
    # cpack's DEB generator reads the program's dependencies with
    # dpkg-shlibdeps; the package is read back with dpkg-deb.
    for tool in ("dpkg-deb", "dpkg-shlibdeps"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is missing")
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
        check_tree(unpacked / "usr", PACKAGED, platform_files, failures)
        check_debian_files(unpacked / "usr", version, failures)
        check_program_runs(unpacked / "usr/bin/quorvane", failures)
        if not failures:
            verdicts = [run_hardening_check(unpacked / "usr/bin/quorvane"), run_lintian(package)]
            failures = [failure for verdict in verdicts if verdict for failure in verdict]
            if not failures and None in verdicts:
                return None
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


def run_hardening_check(program):
    """None (skipped) without hardening-check; otherwise the program must be
    a position-independent executable with the stack protector, checked
    calls of the C library (_FORTIFY_SOURCE), read-only relocations and
    binding at start. Branch protection is judged only where Debian's flags
    ask for it, so it is left out here."""
    if shutil.which("hardening-check") is None:
        print("hardening-check (devscripts) is missing: the program's hardening is not judged")
        return None
    # A sanitizer build's calls go through the sanitizer, not the C
    # library's checked ones; only the shipped build's program is judged.
    if os.environ.get("QUORVANE_SANITIZED"):
        print("a sanitizer build's package, which is not shipped: hardening-check skipped")
        return []
    result = subprocess.run(["hardening-check", "--nocfprotection", "--verbose", program],
                            capture_output=True, text=True)
    if result.returncode != 0:
        return [f"hardening-check, code {result.returncode}:\n{result.stdout}{result.stderr}"]
    return []


def run_lintian(package):
    """None (skipped) without lintian; otherwise no tag may be left, from
    errors down to information, but those the package overrides with its
    reason."""
    if shutil.which("lintian") is None:
        print("lintian is missing: the package passed all else, lintian skipped")
        return None
    # A sanitizer build's program is not the one shipped: compiled without
    # the release's optimisation, some of its calls become checked ones, and
    # the overrides, which hold for the shipped program, go unused. lintian
    # judges the package of the build that ships.
    if os.environ.get("QUORVANE_SANITIZED"):
        print("a sanitizer build's package, which is not shipped: lintian skipped")
        return []
    result = subprocess.run(["lintian", "--fail-on", "error,warning,info", "--display-info",
                             package], capture_output=True, text=True)
    if result.returncode != 0:
        return [f"lintian, code {result.returncode}:\n{result.stdout}"]
    return []


def platform_files(pairs):
    return dict(pair.split("=", 1) for pair in pairs)


def main():
    mode, build, *rest = sys.argv[1:]
    if mode == "prefix":
        failures = check_prefix(build, platform_files(rest))
    else:
        version, *rest = rest
        failures = check_package(build, version, platform_files(rest))
        if failures is None:
            return SKIPPED
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
