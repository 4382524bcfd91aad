#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on its files' names and contents:
the entries in the order of their names, each with one fixed time and mode,
and nothing of the builder's (owner, access and change times, time zone),
which CMake's own zip writer takes from the files on disk.

usage: reproducible-zip.py ZIP FOLDER NAME...   (each NAME relative to FOLDER)
"""
import os
import sys
import zipfile

FIXED_TIME = (2000, 1, 1, 0, 0, 0)
REGULAR_FILE = 0o100644


def main():
    zip_path, folder, *names = sys.argv[1:]
    with zipfile.ZipFile(zip_path + ".part", "w") as archive:
        for name in sorted(names):
            entry = zipfile.ZipInfo(name, date_time=FIXED_TIME)
            entry.create_system = 3  # Unix, so that the mode below is read
            entry.external_attr = REGULAR_FILE << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as file:
                archive.writestr(entry, file.read(), compresslevel=9)
    os.replace(zip_path + ".part", zip_path)


if __name__ == "__main__":
    main()
