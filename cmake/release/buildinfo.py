#!/usr/bin/env python3
"""Writes the release's build record: what a rebuilder needs to see why
their bytes might differ. The version, the commit and the time the archives
are dated at; the machine's Debian architecture; each tool the build ran
(compilers, their C libraries, the emulators the tests run the programs in)
with the Debian package it comes from and that package's version. Nothing in
it names the build's folder or the time of the build, so two builds of one
commit on one machine write the same record.

usage: buildinfo.py OUTPUT --version V --epoch-file FILE --sources DIR
                    [--tool PATH_OR_PACKAGE]...

A tool given as a path is looked up by the file it resolves to (dpkg -S); one
given as a name is a Debian package (name or name:architecture); one that
no package holds is named with the first line its --version prints. The commit
is the one git wrote into cmake/release/source-commit when it exported the
sources, or, in a checkout, its HEAD."""

import argparse
import os
import subprocess
import sys


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else None


def first_line(text):
    return text.splitlines()[0] if text else "unknown"


def commit_of(sources):
    with open(os.path.join(sources, "cmake/release/source-commit")) as exported:
        commit = exported.read().strip()
    if all(c in "0123456789abcdef" for c in commit) and len(commit) >= 40:
        return commit
    return run("git", "-C", sources, "rev-parse", "HEAD") or "unknown"


def package_of(tool):
    if "/" not in tool:
        return tool
    found = run("dpkg", "-S", os.path.realpath(tool))
    if not found:
        return None
    return found.splitlines()[0].split(": ")[0].split(", ")[0]


def version_of(package):
    return run("dpkg-query", "-W", "-f", "${Version}", package)


def record(arguments):
    with open(arguments.epoch_file) as epoch:
        lines = [
            "Format: 1.0",
            "Source: quorvane",
            f"Version: {arguments.version}",
            f"Commit: {commit_of(arguments.sources)}",
            f"Source-Date-Epoch: {epoch.read().strip()}",
            f"Build-Architecture: {run('dpkg', '--print-architecture') or 'unknown'}",
        ]
    packages, unowned = set(), set()
    for tool in arguments.tool:
        package = package_of(tool)
        if package:
            packages.add(package)
        else:
            unowned.add(tool)
    lines.append("Installed-Build-Depends:")
    for package in sorted(packages):
        version = version_of(package)
        lines.append(f" {package} (= {version})" if version else f" {package} (not installed)")
    # A tool of no package is named by what it says of its version, which
    # is the same wherever a build found it.
    if unowned:
        lines.append("Tools-Outside-Packages:")
        said = {f" {os.path.basename(tool)}: {first_line(run(tool, '--version'))}"
                for tool in unowned}
        lines.extend(sorted(said))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--version", required=True)
    parser.add_argument("--epoch-file", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--tool", action="append", default=[])
    arguments = parser.parse_args()
    text = record(arguments)
    partial = arguments.output + ".partial"
    with open(partial, "w") as output:
        output.write(text)
    os.replace(partial, arguments.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
