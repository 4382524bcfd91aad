# SPDX-License-Identifier: MIT
"""Reads the table of whole runs shared by every way the program is run.

This is the table's only reader. Run as a program, it writes the table out in
a flat form for the C++ tests, which then need no parsing rules of their own:
one run a line, its fields separated by single blanks: the name, the return
code, the number of arguments, each argument, the input and the output, every
byte field written as a colon followed by its bytes in hexadecimal. With
--texts, it writes the table's named texts instead, as a C++ header for the
tests and the fuzzers that look for the program's texts in what it writes.

usage: table.py FLAT_FILE
       table.py --texts HEADER
"""

import os
import re
import sys
from dataclasses import dataclass

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "runs.txt")


@dataclass
class Run:
    name: str
    arguments: list
    input: bytes
    output: bytes
    code: int
    reads: list  # the input cut into the program's reads (runs.txt says how)


def _split_fields(line):
    fields, current, i = [], [], 0
    while i < len(line):
        if line[i] == "\\" and i + 1 < len(line):
            current.append(line[i : i + 2])
            i += 2
            continue
        if line[i] == "|":
            fields.append("".join(current))
            current = []
        else:
            current.append(line[i])
        i += 1
    fields.append("".join(current))
    return [f.strip(" ") for f in fields]


_ESCAPES = {"r": b"\r", "n": b"\n", "t": b"\t", "\\": b"\\", "|": b"|", "{": b"{"}
_READ_END = None  # what \, gives: no byte, the end of a read


def _pieces(text, texts):
    """The field's bytes, piece by piece, with _READ_END where \, stands."""
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            nxt = text[i + 1]
            if nxt == "x":
                yield bytes([int(text[i + 2 : i + 4], 16)])
                i += 4
                continue
            yield _READ_END if nxt == "," else _ESCAPES[nxt]
            i += 2
        elif c == "{":
            end = text.index("}", i)
            yield texts[text[i + 1 : end]]
            i = end + 1
        else:
            yield c.encode("latin-1")
            i += 1


def _unescape(text, texts):
    return b"".join(piece for piece in _pieces(text, texts) if piece is not _READ_END)


def _reads(text, texts):
    """The input cut into reads: after each LF, and where \, marks an end."""
    reads, current = [], b""
    for piece in _pieces(text, texts):
        if piece is not _READ_END:
            current += piece
        if current and (piece is _READ_END or current.endswith(b"\n")):
            reads.append(current)
            current = b""
    return reads + ([current] if current else [])


def _read(path):
    """The table's named texts, and its runs."""
    texts, runs = {}, []
    with open(path, encoding="latin-1") as table:
        for raw in table:
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("="):
                name, value = _split_fields(line[1:])
                texts[name] = _unescape(value, texts)
                continue
            name, arguments, stdin, stdout, code = _split_fields(line)
            runs.append(
                Run(
                    name=name,
                    arguments=[a for a in re.split(r" +", arguments) if a],
                    input=_unescape(stdin, texts),
                    output=_unescape(stdout, texts),
                    code=int(code),
                    reads=_reads(stdin, texts),
                )
            )
    return texts, runs


def load(path=TABLE):
    """The runs, in the table's order."""
    return _read(path)[1]


def texts(path=TABLE):
    """The program's texts by the table's names for them ("prompt", "ask",
    ...), for the checks that look for them in what the program writes."""
    return _read(path)[0]


def report_difference(got, expected):
    """Prints where a run's output first differs from the table's, with the
    bytes around that place; for every runner that judges a program by it."""
    at = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b),
              min(len(got), len(expected)))
    print(f"  output differs at byte {at}:")
    print(f"  got      {got[max(0, at - 20):at + 40]!r}")
    print(f"  expected {expected[max(0, at - 20):at + 40]!r}")


def _flat_bytes(data):
    return ":" + data.hex()


def write_flat(runs, path):
    with open(path, "w", encoding="ascii") as out:
        for run in runs:
            if not run.name or any(c.isspace() for c in run.name):
                raise ValueError(f"run name {run.name!r} is empty or holds a blank")
            fields = [run.name, str(run.code), str(len(run.arguments))]
            fields += [_flat_bytes(a.encode("latin-1")) for a in run.arguments]
            fields += [_flat_bytes(run.input), _flat_bytes(run.output)]
            out.write(" ".join(fields) + "\n")


def _cpp_string(data):
    # Three octal digits a byte: an escape that can take no digit after it.
    return '"' + "".join(f"\\{b:03o}" if b < 0x20 or b > 0x7e or b in b'"\\?'
                         else chr(b) for b in data) + '"'


def write_texts_header(texts, path):
    """Each named text as an inline std::string of that name in namespace
    quorvane::texts, the bytes escaped so that any byte reads back."""
    lines = ["// Written by tests/runs/table.py from tests/runs/runs.txt: the program's",
             "// texts by the table's names, for the tests that look for them.",
             "#pragma once", "", "#include <string>", "", "namespace quorvane::texts {", ""]
    for name, data in texts.items():
        if not name.isidentifier():
            raise ValueError(f"text name {name!r} is no C++ name")
        lines.append(f"inline const std::string {name}({_cpp_string(data)}, {len(data)});")
    lines += ["", "}  // namespace quorvane::texts", ""]
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="ascii") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--texts":
        write_texts_header(texts(), sys.argv[2])
    elif len(sys.argv) == 2:
        write_flat(load(), sys.argv[1])
    else:
        sys.exit(__doc__)
