#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the release's build record in the form of a Debian .buildinfo file
(deb-buildinfo(5)): what was built (Binary, Architecture, and the checksums
and sizes of every file of the release), the machine's Debian architecture,
every Debian package that took part in the build with its version, and the
variables of the environment that can change what the build makes. A
rebuilder compares theirs with it to see why their bytes might differ.

usage: buildinfo.py OUTPUT --version V --epoch-file FILE --sources DIR
                    --release FOLDER [--artifact NAME]... [--tool PATH_OR_PACKAGE]...

The packages are those that hold the tools the build ran (a tool given as a
path is the package that owns the file it resolves to, diversions
understood; one given as a name is that Debian package), the essential
packages and build-essential, as Debian counts them for a package's build,
and everything those depend on, as installed. A tool that no package holds
is named, in a field of its own, with the first line its --version prints.

dpkg is asked in the C locale, so that no translation reaches the record;
the record names no folder and no time of the build, and holds nothing that
the builder's umask, locale or time zone changes, so two builds on the same
set of packages write the same bytes. The commit is the one git wrote into
cmake/release/source-commit when it exported the sources, or, in a
checkout, its HEAD."""

import argparse
import fnmatch
import hashlib
import os
import re
import subprocess
import sys

# What dpkg-query says of every installed package, one line each.
FIELDS = ["Package", "Architecture", "Version", "Multi-Arch", "Essential", "Depends",
          "Pre-Depends", "Provides", "db:Status-Abbrev"]

# The variables that can change what this build makes, as Debian's own
# builds record them: the compilers and their flags (read when a build is
# configured), dpkg-buildflags' settings (the Debian packages' hardening), the
# time the archives are dated at, and CMake's build type. The locale, the
# time zone and the umask are left out: nothing the build makes depends on
# them, which the release's tests show by building it under two of each.
ENVIRONMENT = ["CC", "CXX", "CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS", "CMAKE_BUILD_TYPE",
               "SOURCE_DATE_EPOCH", "DEB_BUILD_OPTIONS", "DEB_BUILD_PROFILES",
               "DEB_BUILD_MAINT_OPTIONS", "DEB_VENDOR", "DEB_*FLAGS_*"]

C_LOCALE = {**os.environ, "LC_ALL": "C", "LANGUAGE": ""}


def run(*command):
    try:
        result = subprocess.run(command, capture_output=True, text=True, env=C_LOCALE)
    except OSError:
        return None
    return result.stdout.strip() if result.returncode == 0 else None


def first_line(text):
    return text.splitlines()[0] if text else "unknown"


def commit_of(sources):
    with open(os.path.join(sources, "cmake/release/source-commit")) as exported:
        commit = exported.read().strip()
    if all(c in "0123456789abcdef" for c in commit) and len(commit) >= 40:
        return commit
    return run("git", "-C", sources, "rev-parse", "HEAD") or "unknown"


class Installed:
    """The packages dpkg has installed, by name and architecture."""

    def __init__(self, native):
        self.native = native
        self.by_name = {}
        self.providers = {}
        form = "\\t".join("${" + field + "}" for field in FIELDS) + "\\n"
        for line in (run("dpkg-query", "-W", "-f", form) or "").splitlines():
            package = dict(zip(FIELDS, line.split("\t")))
            if not package.get("db:Status-Abbrev", "").startswith("ii"):
                continue
            self.by_name.setdefault(package["Package"], []).append(package)
            for provided in split_relations(package["Provides"]):
                self.providers.setdefault(provided[0][0], []).append(package)

    def named(self, name, wanted_architecture=None):
        """The installed packages a relation's NAME (name[:arch]) can mean,
        for a package of WANTED_ARCHITECTURE: one of that architecture, or
        one that any architecture may use (all, or Multi-Arch: foreign)."""
        name, _, qualifier = name.partition(":")
        found = self.by_name.get(name, []) + self.providers.get(name, [])
        if qualifier and qualifier != "any":
            return [p for p in found if p["Architecture"] == qualifier]
        if qualifier == "any" or wanted_architecture is None:
            return found
        return [p for p in found if p["Architecture"] in (wanted_architecture, "all")
                or p["Multi-Arch"] == "foreign"] or found

    def essential(self):
        return [p for packages in self.by_name.values() for p in packages
                if p["Essential"] == "yes"]


def split_relations(field):
    """A Depends-like field as a list of alternatives, each a list of
    (name, version relation) pairs."""
    relations = []
    for relation in filter(None, (part.strip() for part in field.split(","))):
        alternatives = []
        for alternative in relation.split("|"):
            match = re.match(r"\s*([^\s(\[<]+)", alternative)
            if match:
                alternatives.append((match.group(1), alternative))
        relations.append(alternatives)
    return relations


def key_of(package):
    return package["Package"], package["Architecture"]


def closure(installed, roots):
    """ROOTS and everything they depend on (Depends and Pre-Depends), every
    installed alternative and provider of each relation included."""
    taken = {}
    pending = list(roots)
    while pending:
        package = pending.pop()
        if key_of(package) in taken:
            continue
        taken[key_of(package)] = package
        relations = split_relations(package["Depends"]) + split_relations(package["Pre-Depends"])
        for alternatives in relations:
            for name, _ in alternatives:
                pending.extend(installed.named(name, package["Architecture"]))
    return taken.values()


def owner_of(path):
    """The package that owns the file at PATH as it is installed: where a
    package diverts the name, the file under it is the diverting package's,
    and the file under the name it was diverted to is the other's."""
    said = run("dpkg-query", "-S", path)
    if not said:
        return None
    diverted_from = diverted_to = None
    owners = []
    for line in said.splitlines():
        match = re.match(r"(local diversion|diversion by (\S+)) (from|to): (.*)$", line)
        if match:
            if match.group(4) == path:
                diverter = match.group(2) or ""
                if match.group(3) == "from":
                    diverted_from = diverter
                else:
                    diverted_to = diverter
            continue
        names, separator, listed = line.partition(": ")
        if separator and listed == path:
            owners.extend(name.strip() for name in names.split(","))
    if diverted_from is not None:
        # A local diversion leaves the file to the administrator, no package.
        return diverted_from if diverted_from in owners else None
    if diverted_to is not None:
        owners = [owner for owner in owners if owner != diverted_to]
    return owners[0] if owners else None


def package_of(tool):
    """The package (name[:arch]) holding TOOL, a path or a package's name."""
    if "/" not in tool:
        return tool
    resolved = os.path.realpath(tool)
    # dpkg may know a file by the name under / or under /usr of a system
    # whose /usr is merged.
    candidates = [resolved, tool]
    for path in list(candidates):
        if path.startswith("/usr/"):
            candidates.append(path[len("/usr"):])
        else:
            candidates.append("/usr" + path)
    for path in dict.fromkeys(candidates):
        owner = owner_of(path)
        if owner:
            return owner
    return None


def quoted(value):
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def environment():
    names = sorted(name for name in os.environ
                   if any(fnmatch.fnmatchcase(name, pattern) for pattern in ENVIRONMENT))
    return [f" {name}={quoted(os.environ[name])}" for name in names]


def checksums(release, artifacts):
    sums = {"Md5": [], "Sha1": [], "Sha256": []}
    for name in sorted(artifacts):
        with open(os.path.join(release, name), "rb") as artifact:
            data = artifact.read()
        for algorithm, lines in sums.items():
            digest = hashlib.new(algorithm.lower(), data).hexdigest()
            lines.append(f" {digest} {len(data)} {name}")
    return sums


def built_packages(release, artifacts):
    """The Debian packages among the artifacts: their names and architectures."""
    names, architectures = set(), set()
    for name in artifacts:
        if name.endswith(".deb"):
            fields = run("dpkg-deb", "--field", os.path.join(release, name),
                         "Package", "Architecture") or ""
            values = dict(line.split(": ", 1) for line in fields.splitlines() if ": " in line)
            names.add(values.get("Package", name.split("_")[0]))
            architectures.add(values.get("Architecture", name.rsplit("_", 1)[-1][:-4]))
    return sorted(names), sorted(architectures)


def record(arguments):
    native = run("dpkg", "--print-architecture") or "unknown"
    with open(arguments.epoch_file) as epoch:
        epoch_text = epoch.read().strip()
    binaries, architectures = built_packages(arguments.release, arguments.artifact)
    lines = ["Format: 1.0", "Source: quorvane"]
    if binaries:
        lines.append(f"Binary: {' '.join(binaries)}")
    lines += [
        f"Architecture: {' '.join(architectures) or native}",
        f"Version: {arguments.version}",
        f"Commit: {commit_of(arguments.sources)}",
        f"Source-Date-Epoch: {epoch_text}",
    ]
    for algorithm, sums in checksums(arguments.release, arguments.artifact).items():
        lines.append(f"Checksums-{algorithm}:")
        lines.extend(sums)
    vendor = run("dpkg-vendor", "--query", "Vendor")
    if vendor:
        lines.append(f"Build-Origin: {vendor}")
    lines.append(f"Build-Architecture: {native}")

    installed = Installed(native)
    # Debian counts build-essential in every package's build, where it is there.
    roots, unowned = installed.essential() + installed.named("build-essential"), set()
    for name in [package_of(tool) or tool for tool in arguments.tool]:
        if "/" in name:
            unowned.add(name)
            continue
        found = installed.named(name)
        if found:
            roots.extend(found)
        else:
            unowned.add(name)
    lines.append("Installed-Build-Depends:")
    taken = sorted(closure(installed, roots), key=key_of)
    for index, package in enumerate(taken):
        name = package["Package"]
        if package["Architecture"] not in (native, "all"):
            name += ":" + package["Architecture"]
        comma = "," if index < len(taken) - 1 else ""
        lines.append(f" {name} (= {package['Version']}){comma}")
    said = environment()
    if said:
        lines.append("Environment:")
        lines.extend(said)
    # A tool of no package is named by what it says of its version, which
    # is the same wherever a build found it.
    if unowned:
        lines.append("Tools-Outside-Packages:")
        lines.extend(sorted({f" {os.path.basename(tool)}: {first_line(run(tool, '--version'))}"
                             for tool in unowned}))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--version", required=True)
    parser.add_argument("--epoch-file", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--release", required=True)
    parser.add_argument("--artifact", action="append", default=[])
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
