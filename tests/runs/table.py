"""Reads the table of whole runs shared by every way the program is run."""

import os
import re
from dataclasses import dataclass

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "runs.txt")


@dataclass
class Run:
    name: str
    arguments: list
    input: bytes
    output: bytes
    code: int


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


def _unescape(text, texts):
    out, i = bytearray(), 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            nxt = text[i + 1]
            if nxt == "x":
                out.append(int(text[i + 2 : i + 4], 16))
                i += 4
                continue
            out += _ESCAPES[nxt]
            i += 2
        elif c == "{":
            end = text.index("}", i)
            out += texts[text[i + 1 : end]]
            i = end + 1
        else:
            out += c.encode("latin-1")
            i += 1
    return bytes(out)


def load(path=TABLE):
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
                )
            )
    return runs
