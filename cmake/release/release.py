#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The release's steps (cmake/release.cmake).

usage: release.py gather FOLDER CONTENTS --version V --epoch-file FILE --cpack CPACK
                  --work FOLDER --sources DIR [--source-archive FILE] [--file FILE]...
                  [--package CONFIG]... [--tool TOOL]...
       release.py source-date SOURCES OUTPUT
       release.py own-checkout SOURCES
       release.py packages CPACK WORK EPOCH_FILE FOLDER CONFIG...
       release.py checksums FOLDER CONTENTS
       release.py sign FOLDER WORK
       release.py depends READELF PROGRAM OUTPUT

gather makes the whole release in FOLDER, emptied first so that it holds
this release and nothing else: a copy of every FILE, the Debian packages
(packages, below, one from each CONFIG), the sources as git
exports them from the checkout SOURCES, or the archive they were unpacked
from (archive.py says how), the build record (buildinfo.py) of what the
bytes were made with and of every file before it, SHA256SUMS (checksums)
over all of these, whose names it writes to CONTENTS for the tests, and its
signature (sign).

source-date writes OUTPUT with the time every archive is dated at, in
seconds since 1970: SOURCE_DATE_EPOCH when it is set, as reproducible builds
agree; else, in sources unpacked from the release's source archive, the time
git wrote into source-date-epoch beside this script when it exported them (so
that they date the release alike wherever they are unpacked, inside another
repository too); else the time of the last commit of SOURCES, when it is a
git checkout of its own; else 1980-01-01, the first time a zip can hold.
OUTPUT is rewritten only when the time changed, so nothing is remade for
nothing.

own-checkout exits 0 where SOURCES is the top of a git checkout of its own
(not sources git exported, whatever repository they lie in), else 1.

packages makes a Debian package with cpack from each CONFIG (a CPack
configuration file), one after another, since each run of cpack first brings
the whole build up to date; each dated at EPOCH_FILE's time (CPack's DEB
generator dates every member at SOURCE_DATE_EPOCH), and copies it to FOLDER.

checksums writes FOLDER/SHA256SUMS, as sha256sum -c reads it, over the files
CONTENTS names, one a line.

sign signs FOLDER/SHA256SUMS with minisign into SHA256SUMS.minisig when
QUORVANE_MINISIGN_KEY is set: the path of a minisign secret key, or the key's
text itself (as a CI secret holds it), which is then written, for minisign
to read, into a folder under WORK that only its owner may open, and removed
again. The key must have no password (minisign -G -W). The signature holds
the time it was made, so it is no part of SHA256SUMS.

depends writes OUTPUT, a CPack file that makes a Debian package depend on
the C library at the newest glibc symbol version PROGRAM binds, as READELF
lists them (what dpkg-shlibdeps reads off a symbols file, which a cross
compiler's C library lacks); a program that binds none depends on libc6."""

import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
DOS_EPOCH = 315532800


def write_if_changed(path, text):
    path = Path(path)
    if not path.is_file() or path.read_text() != text:
        path.write_text(text)


def exported_date():
    """The time git wrote beside this script when it exported the sources, or
    "" in a checkout, where the file still holds git's placeholder."""
    exported = (HERE / "source-date-epoch").read_text().strip()
    return exported if exported.isdigit() else ""


def own_checkout(folder):
    """Whether FOLDER is the top of a git checkout of its own: sources
    exported by git are none, even unpacked inside another project's
    repository, whose commits say nothing of them."""
    if exported_date():
        return False
    try:
        top = subprocess.run(["git", "-C", folder, "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True)
    except FileNotFoundError:
        return False
    return top.returncode == 0 and Path(top.stdout.strip()).resolve() == Path(folder).resolve()


def source_date(sources, output):
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "") or exported_date()
    if not epoch and own_checkout(sources):
        last = subprocess.run(["git", "-C", sources, "log", "-1", "--format=%ct"],
                              capture_output=True, text=True)
        epoch = last.stdout.strip() if last.returncode == 0 else ""
    if not epoch.isdigit():
        print(f"{sources} is neither a git checkout nor an exported release, and "
              "SOURCE_DATE_EPOCH is not set: the archives are dated 1980-01-01")
        epoch = str(DOS_EPOCH)
    write_if_changed(output, f"{epoch}\n")


def packages(cpack, work, epoch_file, folder, *configs):
    """Makes the packages; gives their names."""
    names = []
    environment = dict(os.environ, SOURCE_DATE_EPOCH=Path(epoch_file).read_text().strip())
    for config in configs:
        folder_of_config = Path(work) / Path(config).stem
        shutil.rmtree(folder_of_config, ignore_errors=True)
        # CPack gives the archive's members (debian-binary, control.tar.gz,
        # data.tar.gz) the modes its own files got from the umask: under 022
        # they are rw-r--r--, as dpkg-deb writes them, whatever the builder's.
        made = subprocess.run([cpack, "-G", "DEB", "--config", config, "-B", folder_of_config],
                              capture_output=True, text=True, env=environment,
                              preexec_fn=lambda: os.umask(0o022))
        debs = list(folder_of_config.glob("*.deb"))
        if made.returncode != 0 or len(debs) != 1:
            sys.exit(f"cpack did not make one package from {config}:\n{made.stdout}{made.stderr}")
        shutil.copyfile(debs[0], Path(folder) / debs[0].name)
        names.append(debs[0].name)
    return names


def checksums(folder, contents):
    names = sorted(Path(contents).read_text().split())
    lines = [f"{hashlib.sha256((Path(folder) / name).read_bytes()).hexdigest()}  {name}\n"
             for name in names]
    Path(folder, "SHA256SUMS").write_text("".join(lines))


def sign(folder, work):
    signature = Path(folder) / "SHA256SUMS.minisig"
    signature.unlink(missing_ok=True)
    key = os.environ.get("QUORVANE_MINISIGN_KEY", "")
    if not key:
        print("QUORVANE_MINISIGN_KEY is not set, so SHA256SUMS is not signed")
        return
    minisign = shutil.which("minisign")
    if not minisign:
        sys.exit("QUORVANE_MINISIGN_KEY is set, but minisign, which signs with it, is not installed")
    # A key's text has lines; a path has none (and may be too long to ask of).
    key_file, written = Path(key), None
    if "\n" not in key and not key_file.is_file():
        sys.exit("QUORVANE_MINISIGN_KEY is neither a file nor a minisign secret key")
    if "\n" in key:
        written = Path(work)
        shutil.rmtree(written, ignore_errors=True)
        written.mkdir(mode=0o700, parents=True)
        written.chmod(0o700)
        key_file = written / "minisign.key"
        key_file.write_text(key + "\n")
    try:
        made = subprocess.run([minisign, "-S", "-s", key_file, "-m", Path(folder) / "SHA256SUMS",
                               "-x", signature], capture_output=True, text=True)
    finally:
        if written:
            shutil.rmtree(written)
    if made.returncode != 0:
        signature.unlink(missing_ok=True)
        sys.exit(f"minisign could not sign SHA256SUMS:\n{made.stdout}{made.stderr}")


def depends(readelf, program, output):
    symbols = subprocess.run([readelf, "--wide", "--dyn-syms", program],
                             capture_output=True, text=True, check=True).stdout
    versions = [tuple(map(int, v.split("."))) for v in re.findall(r"@GLIBC_([0-9.]+)", symbols)]
    newest = ".".join(map(str, max(versions))) if versions else ""
    needed = f"libc6 (>= {newest})" if newest else "libc6"
    write_if_changed(output, f'set(CPACK_DEBIAN_PACKAGE_DEPENDS "{needed}")\n')


def gather(folder, contents, *options):
    parser = argparse.ArgumentParser(prog="release.py gather")
    for option in ("--version", "--epoch-file", "--cpack", "--work", "--sources"):
        parser.add_argument(option, required=True)
    parser.add_argument("--source-archive")
    for option in ("--file", "--package", "--tool"):
        parser.add_argument(option, action="append", default=[])
    given = parser.parse_args(options)
    folder = Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    names = packages(given.cpack, Path(given.work) / "release-packages", given.epoch_file, folder,
                     *given.package)
    for file in given.file:
        shutil.copyfile(file, folder / Path(file).name)
        shutil.copymode(file, folder / Path(file).name)
        names.append(Path(file).name)
    source = f"quorvane-{given.version}-source"
    if given.source_archive:
        how = ["unpacked", given.source_archive]
    else:
        how = ["source"]
    subprocess.run([sys.executable, HERE / "archive.py", how[0], folder / f"{source}.tar.gz",
                    given.epoch_file, "--folder", source, *how[1:], given.sources], check=True)
    names.append(f"{source}.tar.gz")
    record = f"quorvane-{given.version}.buildinfo"
    subprocess.run([sys.executable, HERE / "buildinfo.py", folder / record,
                    "--version", given.version, "--epoch-file", given.epoch_file,
                    "--sources", given.sources, "--release", folder,
                    *[f"--artifact={name}" for name in names],
                    *[f"--tool={tool}" for tool in given.tool]], check=True)
    names.append(record)
    Path(contents).write_text("".join(f"{name}\n" for name in names))
    checksums(folder, contents)
    sign(folder, Path(given.work) / "release-signing")


def is_own_checkout(sources):
    sys.exit(0 if own_checkout(sources) else 1)


STEPS = {"gather": gather, "source-date": source_date, "own-checkout": is_own_checkout,
         "packages": packages,
         "checksums": checksums, "sign": sign, "depends": depends}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in STEPS:
        sys.exit(__doc__)
    STEPS[sys.argv[1]](*sys.argv[2:])
