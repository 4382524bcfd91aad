#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes an archive whose bytes depend on nothing but the files put in and
one time, so that every build of the same sources makes the same archive:
entries in sorted order, every one dated at the time given, owned by root
with no names, mode 755 for a program and 644 for anything else, and no
extra fields (access times, user ids) that would carry the build's traces.
A gzip stream holds no file name and no time.

usage: archive.py files OUTPUT EPOCH_FILE [--folder NAME] FILE=NAME...
       archive.py source OUTPUT EPOCH_FILE --folder NAME GIT_CHECKOUT
       archive.py unpacked OUTPUT EPOCH_FILE --folder NAME SOURCE_ARCHIVE SOURCES

EPOCH_FILE holds the time, in seconds since 1970 (the last commit's). FILE is
written into the archive OUTPUT (a .zip, else a .tar.gz) as NAME, inside the
folder NAME given by --folder if there is one. The source form archives the
checkout's HEAD as git exports it (the commit's time on every file, modes
755 and 644), in the folder given.
The unpacked form is for sources that are such an archive unpacked: only git
can write that archive, so the one they came from, SOURCE_ARCHIVE, is taken
as it is, once every file in it is found in SOURCES with the same bytes."""

import argparse
import gzip
import io
import os
import subprocess
import sys
import tarfile
import time
import zipfile

PROGRAM_MODE = 0o755
FILE_MODE = 0o644
DOS_EPOCH = 315532800  # 1980-01-01, the first time a zip can hold


def mode_of(path):
    return PROGRAM_MODE if os.stat(path).st_mode & 0o111 else FILE_MODE


def entries(pairs, folder):
    listed = []
    for pair in pairs:
        source, separator, name = pair.partition("=")
        if not separator or not name:
            sys.exit(f"archive.py: {pair!r} is not FILE=NAME")
        listed.append((f"{folder}/{name}" if folder else name, source))
    return sorted(listed)


def gzip_stream(raw):
    return gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0)


def tar_info(name, epoch, mode, size=0, kind=tarfile.REGTYPE):
    info = tarfile.TarInfo(name)
    info.type, info.mode, info.size, info.mtime = kind, mode, size, epoch
    info.uid = info.gid = 0
    info.uname = info.gname = ""
    return info


def write_tar_gz(output, epoch, files, folder):
    with open(output, "wb") as raw, gzip_stream(raw) as stream, \
            tarfile.open(fileobj=stream, mode="w", format=tarfile.GNU_FORMAT) as archive:
        if folder:
            archive.addfile(tar_info(folder + "/", epoch, PROGRAM_MODE, kind=tarfile.DIRTYPE))
        for name, source in files:
            with open(source, "rb") as data:
                size = os.fstat(data.fileno()).st_size
                archive.addfile(tar_info(name, epoch, mode_of(source), size), data)


def write_zip(output, epoch, files, folder):
    # A zip holds the local time of a DOS clock, to two seconds, from 1980
    # on; the time given is written as it reads in UTC, so that every
    # machine writes it alike.
    stamp = time.gmtime(max(epoch - epoch % 2, DOS_EPOCH))[:6]
    # Its folder, if any, has no entry of its own, as unzip and Windows make
    # the folders that the files' names hold.
    with zipfile.ZipFile(output, "w") as archive:
        for name, source in files:
            with open(source, "rb") as data:
                archive.writestr(zip_info(name, stamp, mode_of(source) | 0o100000), data.read(),
                                 compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)


def zip_info(name, stamp, mode):
    info = zipfile.ZipInfo(name, stamp)
    info.create_system = 3  # Unix, so that unzip there keeps the modes
    info.external_attr = mode << 16
    return info


def write_source(output, checkout, folder):
    exported = subprocess.run(
        ["git", "-C", checkout, "-c", "tar.umask=022", "archive", "--format=tar",
         f"--prefix={folder}/", "HEAD"],
        capture_output=True, check=True).stdout
    with open(output, "wb") as raw, gzip_stream(raw) as stream:
        stream.write(exported)


def copy_unpacked(output, archive_path, sources, folder):
    differing = []
    with tarfile.open(archive_path) as archive:
        for member in archive.getmembers():
            name = member.name
            if name != folder and not name.startswith(folder + "/"):
                sys.exit(f"archive.py: {archive_path} holds {name}, outside {folder}/")
            if not member.isfile():
                continue
            built = os.path.join(sources, name.removeprefix(folder + "/"))
            try:
                with open(built, "rb") as data:
                    same = data.read() == archive.extractfile(member).read()
            except OSError:
                same = False
            if not same:
                differing.append(name)
    if differing:
        sys.exit(f"archive.py: these sources are not those of {archive_path}; "
                 f"they differ in {', '.join(differing[:10])}")
    with open(archive_path, "rb") as original, open(output, "wb") as copy:
        copy.write(original.read())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("format", choices=["files", "source", "unpacked"])
    parser.add_argument("output")
    parser.add_argument("epoch_file")
    parser.add_argument("--folder")
    parser.add_argument("files", nargs="+")
    arguments = parser.parse_args()
    with open(arguments.epoch_file) as epoch_file:
        epoch = int(epoch_file.read())
    # Written beside and moved into place, so that a failed run leaves no
    # half archive to be taken for a whole one.
    partial = arguments.output + ".partial"
    if arguments.format == "source":
        write_source(partial, arguments.files[0], arguments.folder)
    elif arguments.format == "unpacked":
        copy_unpacked(partial, arguments.files[0], arguments.files[1], arguments.folder)
    else:
        write = write_zip if arguments.output.endswith(".zip") else write_tar_gz
        write(partial, epoch, entries(arguments.files, arguments.folder), arguments.folder)
    os.replace(partial, arguments.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
