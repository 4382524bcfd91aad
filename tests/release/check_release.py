#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The release (<build>/release, made by the target `release`) as a user who
downloads it meets it, and as one who rebuilds it to trust it does.

  check_release.py checksums RELEASE CONTENTS
      sha256sum -c on SHA256SUMS, as the user runs it; the folder holds the
      files listed there and nothing else, and every file CONTENTS names
      (one a line, as the build writes what the release holds).
  check_release.py archives RELEASE EPOCH_FILE CHECKOUT [--machine NAME ARCHITECTURE]
          [--dos QUORVANE.COM] --musl-copyright FILE
      Every archive is made as the release promises (sorted entries, the
      commit's time, owned by root, no trace of the build); the machine's
      Linux archive holds its program,
      static on musl, which runs, its manual, the licence and musl's
      copyright; the DOS zip its program, and its texts with CR LF; the
      source archive every file of the commit.
  check_release.py packages RELEASE EPOCH_FILE [--machine NAME ARCHITECTURE]
          [--installed BUILT=INSTALLED]...
      Each Debian package's fields and files (those the platforms' entries
      install among them, as BUILT=INSTALLED pairs name them), its program
      hardened and run as installed, its dependency the C library version
      its program's symbols need, and lintian's verdict on all of them.
  check_release.py buildinfo RELEASE BUILD
      The build record in Debian's .buildinfo form: what was built (Binary,
      Architecture, each file's checksums and size), and every package it
      lists installed at the version it names, among them those that hold
      each compiler of the build BUILD and of its platforms' builds, and the
      headers and C library it builds against.
  check_release.py machine RELEASE EPOCH_FILE TOOLCHAIN --musl-copyright FILE
          [--installed BUILT=INSTALLED]...
      One Linux machine's archive (none where it has no musl) and Debian
      package, judged as above; the machine is what its toolchain file
      (src/platforms/linux/machines) says.
  check_release.py signature RELEASE MINISIGN SCRIPT WORK
      The release's signing step, given a throwaway key (as a file, and as
      the key's text), writes a signature that minisign verifies with the
      public key, and that a changed SHA256SUMS fails.
  check_release.py source-date SCRIPT WORK
      The time the archives are dated at: a SOURCE_DATE_EPOCH that is set,
      else the one git wrote into exported sources, even inside another
      repository, else 1980-01-01 for sources that are neither exported nor
      a checkout. (SCRIPT, here and above, is cmake/release/release.py;
      RELEASE is not read.)
  check_release.py rebuilt RELEASE WORK CMAKE BUILD_TYPE plain|varied
      Unpacks the source archive inside a new git repository of an
      unrelated commit, in WORK, installs the npm packages the release
      ships (npm ci --omit=dev), builds the release there without the tests
      and compares every file of the two releases byte for byte. The plain
      settings build it under umask 0022, LC_ALL=C.UTF-8 and TZ=UTC; the
      varied ones under umask 0002, LC_ALL=fr_FR.UTF-8 and TZ=Asia/Tokyo, in
      a folder four levels deeper. Exits 77 (skipped) where the machine
      lacks the locale or the time zone.

--machine names this machine: its name in its archive, and its Debian
architecture."""

import argparse
import gzip
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "install"))
import check_install  # noqa: E402  (its package checks, shared)

SKIPPED = 77
PROJECT = Path(__file__).resolve().parents[2]
MANUAL = (PROJECT / "docs/quorvane.1").read_bytes()
LICENCE = (PROJECT / "LICENSE").read_bytes()


class Machine:
    """A machine's name in its archive, its Debian architecture, and for a
    program of another machine the qemu-user program that runs it and the
    folder of its C library's system (the dynamic loader of the packaged
    program)."""

    def __init__(self, name, architecture, emulator=None, system_root=None):
        self.name, self.architecture = name, architecture
        self.emulator, self.system_root = emulator, system_root

    @classmethod
    def of_toolchain(cls, toolchain):
        """The machine a toolchain file describes, in the one line that
        tools/install-test-tools.sh reads too, and whether it has no musl:
        its programs run under its qemu-user, the dynamic one with the C
        library of its compiler's system."""
        line = re.search(r"^quorvane_linux_toolchain\((.*)\)$", Path(toolchain).read_text(), re.M)
        _, prefix, architecture, qemu, *no_musl = line.group(1).split()
        library = subprocess.run([f"{prefix}-g++", "-print-file-name=libc.so.6"],
                                 capture_output=True, text=True, check=True).stdout.strip()
        system_root = (Path(library).parent / "..").resolve()
        emulator = shutil.which(qemu) or qemu
        return cls(Path(toolchain).stem, architecture, emulator, system_root), bool(no_musl)

    def command(self, program, dynamic=False):
        if not self.emulator:
            return [str(program)]
        loader = ["-L", self.system_root] if dynamic else []
        return [self.emulator, *loader, str(program)]


def runs_one_shot(command, failures, what):
    run = check_install.ONE_SHOT
    result = subprocess.run([*command, *run.arguments], input=run.input,
                            capture_output=True, timeout=check_install.PATIENCE)
    if result.stdout != run.output or result.returncode != run.code:
        failures.append(f"{what} gave {result.stdout!r}, code {result.returncode}; "
                        f"expected {run.output!r}, code {run.code}")


def elf(program, *what):
    return subprocess.run(["readelf", "--wide", *what, str(program)], capture_output=True,
                          text=True, check=True).stdout


def listed(release):
    names = []
    for line in (release / "SHA256SUMS").read_text().splitlines():
        digest, _, name = line.partition("  ")
        names.append(name)
    return names


def check_checksums(release, contents):
    """The release holds what the build says it holds (CONTENTS, a name a
    line), each file with its checksum."""
    expected = Path(contents).read_text().split()
    failures = []
    result = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=release,
                            capture_output=True, text=True)
    if result.returncode != 0:
        failures.append(f"sha256sum -c failed:\n{result.stdout}{result.stderr}")
    names = listed(release)
    # The signature, when the release is signed, stays out of SHA256SUMS.
    present = sorted(p.name for p in release.iterdir()
                     if p.name not in ("SHA256SUMS", "SHA256SUMS.minisig"))
    if sorted(names) != present:
        failures.append(f"the folder holds {present}, SHA256SUMS lists {sorted(names)}")
    if names != sorted(names):
        failures.append("SHA256SUMS is not in sorted order")
    for name in expected:
        if name not in names:
            failures.append(f"{name} is missing from the release")
    return failures


def epoch_of(epoch_file):
    return int(Path(epoch_file).read_text())


def check_gzip_header(data, what, failures):
    # Flags (byte 3) without a file name, and a time (bytes 4 to 7) of zero.
    if data[3] & 0x08 or data[4:8] != b"\0\0\0\0":
        failures.append(f"{what}: the gzip header holds a name or a time")


def check_tar_entries(archive, epoch, what, failures):
    members = archive.getmembers()
    names = [member.name for member in members]
    if names != sorted(names):
        failures.append(f"{what}: entries not in sorted order: {names}")
    for member in members:
        if member.mtime != epoch or member.uid or member.gid or member.uname or member.gname:
            failures.append(f"{what}: {member.name} is dated {member.mtime} (not {epoch}) "
                            f"or owned by {member.uid}/{member.gid} {member.uname!r}")
        wanted = 0o755 if member.isdir() or member.mode & 0o111 else 0o644
        if member.mode != wanted:
            failures.append(f"{what}: {member.name} has mode {member.mode:o}")
    return names


def check_linux_archive(release, version, machine, epoch, musl_copyright, failures):
    folder = f"quorvane-{version}-linux-{machine.name}"
    path = release / f"{folder}.tar.gz"
    if not path.is_file():
        failures.append(f"{path.name} is missing")
        return
    data = path.read_bytes()
    check_gzip_header(data, path.name, failures)
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        names = check_tar_entries(archive, epoch, path.name, failures)
        wanted = [f"{folder}/", f"{folder}/LICENSE", f"{folder}/LICENSE.musl", f"{folder}/quorvane",
                  f"{folder}/quorvane.1"]
        if [name.rstrip("/") for name in names] != [name.rstrip("/") for name in wanted]:
            failures.append(f"{path.name} holds {names}, expected {wanted}")
            return
        if archive.extractfile(f"{folder}/quorvane.1").read() != MANUAL:
            failures.append(f"{path.name}: the manual page is not docs/quorvane.1")
        if archive.extractfile(f"{folder}/LICENSE").read() != LICENCE:
            failures.append(f"{path.name}: the licence is not LICENSE")
        if archive.extractfile(f"{folder}/LICENSE.musl").read() != musl_copyright:
            failures.append(f"{path.name}: LICENSE.musl is not musl's copyright")
        with tempfile.TemporaryDirectory() as scratch:
            archive.extract(f"{folder}/quorvane", scratch)
            program = Path(scratch) / folder / "quorvane"
            if "INTERP" in elf(program, "--program-headers"):
                failures.append(f"{path.name}: the program is not linked statically")
            # glibc's start files mark a program with the kernel it needs;
            # musl's do not.
            if "NT_GNU_ABI_TAG" in elf(program, "--notes"):
                failures.append(f"{path.name}: the program holds glibc, not musl")
            runs_one_shot(machine.command(program), failures, f"{path.name}'s program")


def check_zip_entries(archive, epoch, what, failures):
    stamp = time.gmtime(max(epoch - epoch % 2, 315532800))[:6]
    infos = archive.infolist()
    names = [info.filename for info in infos]
    if names != sorted(names):
        failures.append(f"{what}: entries not in sorted order: {names}")
    for info in infos:
        if info.date_time != stamp or info.extra:
            failures.append(f"{what}: {info.filename} is dated {info.date_time} (not {stamp}) "
                            f"or carries extra fields {info.extra!r}")
    return names


def crlf_text(data):
    return data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") \
        and data.count(b"\r") == data.count(b"\r\n")


def check_zips(release, version, epoch, dos_program, failures):
    for path in sorted(release.glob("*.zip")):
        with zipfile.ZipFile(path) as archive:
            check_zip_entries(archive, epoch, path.name, failures)
    if not dos_program:
        return
    path = release / f"quorvane-{version}-dos.zip"
    if not path.is_file():
        failures.append(f"{path.name} is missing")
        return
    with zipfile.ZipFile(path) as archive:
        if archive.namelist() != ["LICENSE.TXT", "QUORVANE.COM", "README.TXT"]:
            failures.append(f"{path.name} holds {archive.namelist()}")
            return
        if archive.read("QUORVANE.COM") != Path(dos_program).read_bytes():
            failures.append(f"{path.name}: QUORVANE.COM is not the one built")
        readme = archive.read("README.TXT")
        if not crlf_text(readme) or f"Quorvane {version} for MS-DOS".encode() not in readme:
            failures.append(f"{path.name}: README.TXT is not this version's, in CR LF lines")
        if archive.read("LICENSE.TXT") != LICENCE.replace(b"\n", b"\r\n"):
            failures.append(f"{path.name}: LICENSE.TXT is not LICENSE in CR LF lines")


def check_source(release, version, epoch, checkout, failures):
    folder = f"quorvane-{version}-source"
    path = release / f"{folder}.tar.gz"
    if not path.is_file():
        return
    data = path.read_bytes()
    check_gzip_header(data, path.name, failures)
    committed = subprocess.run(["git", "-C", checkout, "ls-tree", "-r", "--name-only", "HEAD"],
                               capture_output=True, text=True, check=True).stdout.split()
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        files = sorted(member.name.removeprefix(folder + "/") for member in archive.getmembers()
                       if member.isfile())
        if files != sorted(committed):
            failures.append(f"{path.name} does not hold the commit's files: "
                            f"missing {sorted(set(committed) - set(files))}, "
                            f"extra {sorted(set(files) - set(committed))}")
        # The time the sources' own build of the release dates it at.
        name = f"{folder}/cmake/release/source-date-epoch"
        stamp = archive.extractfile(name).read() if name in archive.getnames() else b""
        if stamp.strip() != str(epoch).encode():
            failures.append(f"{path.name}: cmake/release/source-date-epoch holds {stamp!r}, "
                            f"not the commit's time {epoch}")


def check_linux_archives(release, epoch_file, machines, package_only, musl_copyright):
    failures = []
    epoch = epoch_of(epoch_file)
    version = version_of(release)
    copyright_text = Path(musl_copyright).read_bytes()
    for machine in machines:
        if machine.name in package_only:
            if (release / f"quorvane-{version}-linux-{machine.name}.tar.gz").exists():
                failures.append(f"the release holds an archive for {machine.name}, "
                                "which has no musl")
            continue
        check_linux_archive(release, version, machine, epoch, copyright_text, failures)
    return failures


def check_archives(release, epoch_file, checkout, machines, package_only, dos_program,
                   musl_copyright):
    failures = check_linux_archives(release, epoch_file, machines, package_only, musl_copyright)
    epoch = epoch_of(epoch_file)
    version = version_of(release)
    check_zips(release, version, epoch, dos_program, failures)
    check_source(release, version, epoch, checkout, failures)
    return failures


def version_of(release):
    for name in listed(release):
        if name.endswith("-source.tar.gz"):
            return name.removeprefix("quorvane-").removesuffix("-source.tar.gz")
        if name.endswith(".deb"):
            return name.split("_")[1]
    raise SystemExit("no version found in SHA256SUMS")


def check_package(release, version, machine, epoch, platform_files, failures):
    path = release / f"quorvane_{version}_{machine.architecture}.deb"
    if not path.is_file():
        failures.append(f"{path.name} is missing")
        return
    fields = check_install.control_fields(path)
    for name, value in {"Package": "quorvane", "Version": version,
                        "Architecture": machine.architecture,
                        "Maintainer": check_install.MAINTAINER}.items():
        if fields.get(name) != value:
            failures.append(f"{path.name}: {name} is {fields.get(name)!r}, expected {value!r}")
    with tempfile.TemporaryDirectory() as scratch:
        unpacked = Path(scratch)
        subprocess.run(["dpkg-deb", "--extract", path, unpacked], check=True)
        check_install.check_tree(unpacked / "usr", check_install.PACKAGED, platform_files,
                                 failures)
        program = unpacked / "usr/bin/quorvane"
        dynamic = elf(program, "--dynamic")
        libraries = [line.split("[")[1].rstrip("]") for line in dynamic.splitlines()
                     if "(NEEDED)" in line]
        # The C library, and on some machines the dynamic loader, which holds
        # the stack protector's guard there: both are libc6's. The loader is
        # the one the program names as its interpreter (ld-linux-*, ld64.so.*,
        # ld.so.1: each machine has its own name).
        interpreter = re.search(r"program interpreter: ([^\]]+)\]",
                                elf(program, "--program-headers"))
        loader = Path(interpreter.group(1)).name if interpreter else None
        if "libc.so.6" not in libraries or any(
                library not in ("libc.so.6", loader) for library in libraries):
            failures.append(f"{path.name}: the program loads {libraries}, not the C library alone")
        check_hardening(program, dynamic, path.name, failures)
        check_depends(program, fields.get("Depends", ""), path.name, failures)
        page = unpacked / "usr/share/man/man1/quorvane.1.gz"
        if page.is_file() and gzip.decompress(page.read_bytes()) != MANUAL:
            failures.append(f"{path.name}: the manual page is not docs/quorvane.1")
        runs_one_shot(machine.command(program, dynamic=True), failures, f"{path.name}'s program")
    contents = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], capture_output=True,
                              check=True).stdout
    with tarfile.open(fileobj=io.BytesIO(contents)) as archive:
        for member in archive.getmembers():
            if member.mtime != epoch:
                failures.append(f"{path.name}: {member.name} is dated {member.mtime}, not {epoch}")
                break
        # As dpkg-deb -c lists them: every folder rwxr-xr-x, whatever the
        # umask of the build that made it.
        for member in archive.getmembers():
            if member.isdir() and member.mode != 0o755:
                failures.append(f"{path.name}: the folder {member.name} has mode {member.mode:o}")


def check_hardening(program, dynamic, what, failures):
    """Debian's hardening, as readelf sees it in the program: position
    independent, bound at start, relocations read-only, the stack protector."""
    headers = elf(program, "--file-header", "--program-headers")
    symbols = elf(program, "--dyn-syms")
    missing = [name for name, present in [
        ("PIE", "DYN (" in headers and "PIE" in dynamic),
        ("BIND_NOW", "BIND_NOW" in dynamic or "NOW" in dynamic),
        ("RELRO", "GNU_RELRO" in headers),
        ("the stack protector", "__stack_chk_fail" in symbols),
    ] if not present]
    if missing:
        failures.append(f"{what}: the program is built without {', '.join(missing)}")


def check_depends(program, depends, what, failures):
    """The C library at the newest glibc symbol version the program binds,
    and nothing else."""
    versions = set(re.findall(r"@GLIBC_([0-9.]+)", elf(program, "--dyn-syms")))
    newest = max(versions, key=lambda v: tuple(int(part) for part in v.split(".")))
    if depends != f"libc6 (>= {newest})":
        failures.append(f"{what}: Depends is {depends!r}; its program needs "
                        f"libc6 (>= {newest})")


def check_packages(release, epoch_file, machines, installed):
    failures = []
    epoch = epoch_of(epoch_file)
    version = version_of(release)
    platform_files = check_install.platform_files(installed)
    for machine in machines:
        check_package(release, version, machine, epoch, platform_files, failures)
    packages = [release / f"quorvane_{version}_{machine.architecture}.deb" for machine in machines]
    packages = [package for package in packages if package.is_file()]
    if shutil.which("lintian") is None:
        failures.append("lintian is missing")
    elif packages:
        result = subprocess.run(["lintian", "--fail-on", "error,warning,info", "--display-info",
                                 *packages], capture_output=True, text=True)
        if result.returncode != 0:
            failures.append(f"lintian, code {result.returncode}:\n{result.stdout}{result.stderr}")
    return failures


def check_signature(release, minisign, script, work):
    failures = []
    work = Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    public, secret = work / "key.pub", work / "key.secret"
    subprocess.run([minisign, "-G", "-W", "-p", public, "-s", secret], check=True,
                   capture_output=True)
    signed = work / "release"
    for key in (str(secret), secret.read_text()):
        shutil.rmtree(signed, ignore_errors=True)
        signed.mkdir()
        shutil.copy(release / "SHA256SUMS", signed)
        subprocess.run([sys.executable, script, "sign", signed, work / "signing"],
                       check=True, capture_output=True,
                       env={**os.environ, "QUORVANE_MINISIGN_KEY": key})
        how = "a key file" if key == str(secret) else "the key's text"
        if (work / "signing").exists():
            failures.append(f"signed with {how}: the key was left in {work / 'signing'}")
        verified = subprocess.run([minisign, "-V", "-p", public, "-m", signed / "SHA256SUMS"],
                                  capture_output=True, text=True)
        if verified.returncode != 0:
            failures.append(f"signed with {how}: minisign -V failed:\n{verified.stderr}")
        with open(signed / "SHA256SUMS", "a") as changed:
            changed.write("0" * 64 + "  swapped\n")
        forged = subprocess.run([minisign, "-V", "-p", public, "-m", signed / "SHA256SUMS"],
                                capture_output=True)
        if forged.returncode == 0:
            failures.append(f"signed with {how}: a changed SHA256SUMS still verifies")
    if not failures:
        shutil.rmtree(work)
    return failures


def unrelated_repository(folder):
    """A git repository of another project, whose last commit is dated long
    before Quorvane's."""
    folder.mkdir(parents=True)
    (folder / "README").write_text("Another project's repository\n")
    dated = {**os.environ, "GIT_AUTHOR_DATE": "2001-02-03T04:05:06Z",
             "GIT_COMMITTER_DATE": "2001-02-03T04:05:06Z", "GIT_AUTHOR_NAME": "Someone",
             "GIT_AUTHOR_EMAIL": "someone@example.invalid", "GIT_COMMITTER_NAME": "Someone",
             "GIT_COMMITTER_EMAIL": "someone@example.invalid"}
    for command in (["init", "-q"], ["add", "README"], ["commit", "-q", "-m", "Another project"]):
        subprocess.run(["git", "-C", folder, *command], check=True, env=dated)


def check_source_date(script, work):
    work = Path(work)
    shutil.rmtree(work, ignore_errors=True)
    outer = work / "packaging"
    unrelated_repository(outer)
    tools = outer / "sources/cmake/release"
    tools.mkdir(parents=True)
    shutil.copy(script, tools)
    failures = []
    environment = {name: value for name, value in os.environ.items()
                   if name != "SOURCE_DATE_EPOCH"}
    for what, exported, variable, wanted in [
            ("SOURCE_DATE_EPOCH set, in exported sources", "1700000000\n", "1234567890",
             "1234567890"),
            ("exported sources inside another repository", "1700000000\n", None, "1700000000"),
            ("sources neither exported nor a checkout", "$Format:%ct$\n", None, "315532800")]:
        (tools / "source-date-epoch").write_text(exported)
        output = work / "epoch"
        run_environment = dict(environment, **({"SOURCE_DATE_EPOCH": variable} if variable else {}))
        if what.startswith("sources neither"):
            # No repository encloses them.
            shutil.rmtree(outer / ".git")
        subprocess.run([sys.executable, tools / Path(script).name, "source-date",
                        outer / "sources", output], check=True, capture_output=True,
                       env=run_environment)
        got = output.read_text().strip()
        if got != wanted:
            failures.append(f"{what}: dated {got}, expected {wanted}")
    if not failures:
        shutil.rmtree(work)
    return failures


def deb822(text):
    """The fields of one paragraph of a Debian control-style file; a
    multiline field's value is its list of continuation lines."""
    fields, name = {}, None
    for line in text.splitlines():
        if line.startswith(" ") and name:
            fields[name].append(line[1:])
        else:
            name, _, value = line.partition(": ")
            name = name.rstrip(":")
            fields[name] = [value] if value else []
    return fields


def installed_versions():
    """Every installed package as the record names it (name, or
    name:architecture for another architecture's), with its version."""
    native = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                            check=True).stdout.strip()
    listed = subprocess.run(["dpkg-query", "-W", "-f",
                             "${Package}\t${Architecture}\t${Version}\t${db:Status-Abbrev}\n"],
                            capture_output=True, text=True, check=True,
                            env={**os.environ, "LC_ALL": "C"}).stdout
    versions = {}
    for line in listed.splitlines():
        name, architecture, version, status = line.split("\t")
        if status.startswith("ii"):
            versions[name if architecture in (native, "all") else f"{name}:{architecture}"] = version
    return versions


def owners(paths):
    """The packages that hold PATHS, as dpkg-query says it in the C locale."""
    said = subprocess.run(["dpkg-query", "-S", *paths], capture_output=True, text=True,
                          env={**os.environ, "LC_ALL": "C"}).stdout
    found = set()
    for line in said.splitlines():
        if not line.startswith(("diversion by", "local diversion")):
            found.update(name.strip() for name in line.partition(": ")[0].split(","))
    return found


def compiled_against(compiler):
    """The files COMPILER compiles and links a small program against: the
    headers of the C and C++ libraries and the kernel's, and the C library."""
    program = "#include <climits>\n#include <cstdlib>\n#include <cstring>\n"
    headers = subprocess.run([compiler, "-x", "c++", "-std=c++20", "-M", "-"], input=program,
                             capture_output=True, text=True)
    files = [word for word in headers.stdout.replace("\\\n", " ").split()
             if word.startswith("/")]
    library = subprocess.run([compiler, "-print-file-name=libc.a"], capture_output=True,
                             text=True).stdout.strip()
    if library.startswith("/"):
        files.append(os.path.realpath(library))
    return [os.path.realpath(path) for path in files]


def compilers_of(build):
    """The C++ compilers the build folder BUILD and its platforms' builds
    (its subfolders with a CMake cache) were configured with."""
    compilers = set()
    for cache in [build / "CMakeCache.txt", *build.glob("*/CMakeCache.txt")]:
        found = re.search(r"^CMAKE_CXX_COMPILER:[A-Z]+=(.+)$", cache.read_text(), re.M)
        if found:
            compilers.add(found.group(1))
    return sorted(compilers)


def check_buildinfo(release, build):
    failures = []
    version = version_of(release)
    record = deb822((release / f"quorvane-{version}.buildinfo").read_text())
    packages = sorted(release.glob("*.deb"))
    for name, wanted in [("Format", ["1.0"]), ("Source", ["quorvane"]), ("Version", [version]),
                         ("Binary", ["quorvane"]),
                         ("Architecture", [" ".join(sorted(path.name.split("_")[2][:-4]
                                                           for path in packages))])]:
        if record.get(name) != wanted:
            failures.append(f"the build record's {name} is {record.get(name)}, expected {wanted}")
    # Every other file of the release, with its size, in each checksum field.
    artifacts = sorted(path.name for path in release.iterdir()
                       if path.name not in ("SHA256SUMS", "SHA256SUMS.minisig")
                       and not path.name.endswith(".buildinfo"))
    for algorithm in ("md5", "sha1", "sha256"):
        field = "Checksums-" + algorithm.capitalize()
        wanted = []
        for name in artifacts:
            data = (release / name).read_bytes()
            wanted.append(f"{hashlib.new(algorithm, data).hexdigest()} {len(data)} {name}")
        if record.get(field) != wanted:
            failures.append(f"the build record's {field} does not list the release's files: "
                            f"{record.get(field)}")
    # Every package named is installed at the version named, and the
    # packages of what each compiler builds against are among them.
    versions = installed_versions()
    listed = {}
    for line in record.get("Installed-Build-Depends", []):
        match = re.fullmatch(r"(\S+) \(= (\S+)\),?", line)
        if not match:
            failures.append(f"the build record lists {line!r}, not a package at a version")
            continue
        listed[match.group(1)] = match.group(2)
        if versions.get(match.group(1)) != match.group(2):
            failures.append(f"the build record lists {line!r}; installed: "
                            f"{versions.get(match.group(1))}")
    if not listed:
        failures.append("the build record lists no package")
    for compiler in compilers_of(build):
        for package in sorted(owners(compiled_against(compiler)) | owners([os.path.realpath(
                shutil.which(compiler) or compiler)])):
            if package not in listed and package.split(":")[0] not in listed:
                failures.append(f"the build record leaves out {package}, which {compiler} "
                                "builds with")
    if any(name in record for name in ("Build-Path", "Build-Date")):
        failures.append("the build record names the build's folder or time")
    return failures


class Settings:
    """What a builder's machine may set differently: the umask, the locale,
    the time zone, and how deep the folder the sources are unpacked in lies."""

    def __init__(self, umask, locale, zone, folders):
        self.umask, self.locale, self.zone, self.folders = umask, locale, zone, folders

    def missing(self):
        """What this machine lacks to build under these settings, if anything."""
        known = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        if self.locale.replace("UTF-8", "utf8") not in known:
            return f"the locale {self.locale} (Debian's locales-all)"
        if not Path("/usr/share/zoneinfo", self.zone).is_file():
            return f"the time zone {self.zone} (Debian's tzdata)"
        return None

    def environment(self):
        """The environment without what would fix or date the release, and
        without any locale but this one."""
        kept = {name: value for name, value in os.environ.items()
                if name not in ("SOURCE_DATE_EPOCH", "QUORVANE_MINISIGN_KEY", "LANG", "LANGUAGE",
                                "TZ") and not name.startswith("LC_")}
        return {**kept, "LC_ALL": self.locale, "TZ": self.zone}


SETTINGS = {
    "plain": Settings(0o022, "C.UTF-8", "UTC", []),
    "varied": Settings(0o002, "fr_FR.UTF-8", "Asia/Tokyo", ["a", "much", "deeper", "folder"]),
}


def differing_files(first, second):
    """The names of the files that are not byte for byte the same in the
    two folders (the signature, which holds its time, aside)."""
    names = {path.name for folder in (first, second) for path in folder.iterdir()}
    names.discard("SHA256SUMS.minisig")
    return sorted(name for name in names
                  if not (first / name).is_file() or not (second / name).is_file()
                  or (first / name).read_bytes() != (second / name).read_bytes())


def check_rebuilt(release, work, cmake, build_type, settings_name):
    settings = SETTINGS[settings_name]
    missing = settings.missing()
    if missing:
        print(f"SKIP this machine lacks {missing}")
        return None
    work = Path(work)
    shutil.rmtree(work, ignore_errors=True)
    outer = work.joinpath("packaging", *settings.folders)
    unrelated_repository(outer)
    archive = next(release.glob("quorvane-*-source.tar.gz"))
    with tarfile.open(archive) as sources:
        sources.extractall(outer)
    unpacked = outer / archive.name.removesuffix(".tar.gz")
    environment = settings.environment()

    def run(*command, cwd=None):
        subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                       env=environment, umask=settings.umask)

    run("npm", "ci", "--omit=dev", "--no-audit", "--no-fund", "--no-update-notifier",
        "--ignore-scripts", "--prefer-offline", "--loglevel=error", cwd=unpacked)
    build = unpacked.parent / "build"
    # SOURCE_DATE_EPOCH must come from the sources themselves here.
    run(cmake, "-S", unpacked, "-B", build, "-DQUORVANE_BUILD_TESTS=OFF",
        "-DQUORVANE_BUILD_CROSS=ON", f"-DCMAKE_BUILD_TYPE={build_type}",
        f"-DQUORVANE_SOURCE_ARCHIVE={archive}")
    run(cmake, "--build", build, "--target", "release", "-j", str(len(os.sched_getaffinity(0))))
    differing = differing_files(release, build / "release")
    if not differing:
        shutil.rmtree(work)
        return []
    return [f"rebuilt from {archive.name} in {unpacked} under umask {settings.umask:04o}, "
            f"LC_ALL={settings.locale} and TZ={settings.zone}, these files differ from "
            f"{release}'s (diffoscope shows how): {', '.join(differing)}"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["checksums", "archives", "packages", "machine",
                                         "buildinfo", "signature", "source-date", "rebuilt"])
    parser.add_argument("release", type=Path)
    parser.add_argument("rest", nargs="*")
    parser.add_argument("--machine", nargs=2, action="append", default=[])
    parser.add_argument("--dos")
    parser.add_argument("--musl-copyright")
    parser.add_argument("--installed", action="append", default=[])
    arguments = parser.parse_args()
    release, rest = arguments.release, arguments.rest
    arguments.machine = [Machine(*machine) for machine in arguments.machine]
    if arguments.mode == "checksums":
        failures = check_checksums(release, rest[0])
    elif arguments.mode == "archives":
        failures = check_archives(release, rest[0], rest[1], arguments.machine, [],
                                  arguments.dos, arguments.musl_copyright)
    elif arguments.mode == "packages":
        failures = check_packages(release, rest[0], arguments.machine, arguments.installed)
    elif arguments.mode == "buildinfo":
        failures = check_buildinfo(release, Path(rest[0]))
    elif arguments.mode == "machine":
        machine, no_musl = Machine.of_toolchain(rest[1])
        failures = check_linux_archives(release, rest[0], [machine],
                                        [machine.name] if no_musl else [], arguments.musl_copyright)
        failures += check_packages(release, rest[0], [machine], arguments.installed)
    elif arguments.mode == "signature":
        failures = check_signature(release, *rest)
    elif arguments.mode == "source-date":
        # The time is read off a git repository made for the test.
        if shutil.which("git") is None:
            print("skipped: git is missing")
            return SKIPPED
        failures = check_source_date(*rest)
    else:
        failures = check_rebuilt(release, *rest)
        if failures is None:
            return SKIPPED
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
