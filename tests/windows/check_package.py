#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a Windows user gets: quorvane.exe imports from KERNEL32.dll alone
(no C run-time library to install), and the zip holds the program, a README
and the licence, the texts with CR LF line ends.

usage: check_package.py quorvane.exe ZIP OBJDUMP LICENSE
"""

import subprocess
import sys
import unittest
import zipfile

PROGRAM = ZIP = OBJDUMP = LICENSE = None  # set from the command line


class Program(unittest.TestCase):
    def test_imports_kernel32_alone(self):
        headers = subprocess.run([OBJDUMP, "-p", PROGRAM], capture_output=True, check=True,
                                 text=True).stdout
        dlls = [line.split(":", 1)[1].strip() for line in headers.splitlines()
                if line.strip().startswith("DLL Name:")]
        self.assertEqual(dlls, ["KERNEL32.dll"])

    def test_is_a_console_program_for_x86_64(self):
        headers = subprocess.run([OBJDUMP, "-p", PROGRAM], capture_output=True, check=True,
                                 text=True).stdout
        self.assertIn("file format pei-x86-64", headers)
        self.assertRegex(headers, r"Subsystem\s+00000003\s+\(Windows CUI\)")


class Zip(unittest.TestCase):
    def setUp(self):
        self.zip = zipfile.ZipFile(ZIP)
        self.addCleanup(self.zip.close)

    def test_holds_the_program_readme_and_licence(self):
        self.assertEqual(sorted(self.zip.namelist()), ["LICENSE.txt", "README.txt", "quorvane.exe"])
        with open(PROGRAM, "rb") as program:
            self.assertEqual(self.zip.read("quorvane.exe"), program.read())

    def test_texts_end_every_line_with_cr_lf(self):
        for name in ("README.txt", "LICENSE.txt"):
            with self.subTest(name=name):
                text = self.zip.read(name)
                self.assertTrue(text.endswith(b"\r\n"))
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"))
                self.assertEqual(text.count(b"\r"), text.count(b"\r\n"))

    def test_licence_is_the_projects(self):
        with open(LICENSE, "rb") as licence:
            self.assertEqual(self.zip.read("LICENSE.txt"), licence.read().replace(b"\n", b"\r\n"))


if __name__ == "__main__":
    PROGRAM, ZIP, OBJDUMP, LICENSE = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
