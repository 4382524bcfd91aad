#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Quorvane's mark, "1Ah" light on a dark square, drawn from one set of
rectangles so that it looks the same in every browser, whatever its fonts:
as favicon.svg, the page's icon, and as the PNG icons that a phone puts on
its home screen (icon-192.png, icon-512.png, and icon-maskable.png, which
fills the whole square and keeps the letters inside the circle that every
mask leaves). The files are kept in the page's folder, made by this script
(and checked against it by the page's tests); nothing of them depends on
the machine that runs it but the compression of the PNG files' pixels.

    src/platforms/web/make_icons.py [FOLDER]   (default: the page's folder)
"""
import os
import struct
import sys
import zlib

SIZE = 32  # the mark's square, in units
CORNER = 4  # the radius of its rounded corners
BACKGROUND = (0x1E, 0x1E, 0x1E)
LETTERS = (0xD8, 0xD8, 0xD8)
LICENCE = "Quorvane's icon. SPDX-License-Identifier: MIT (LICENSE.txt)"

# Each letter in a cell 7 units wide and 12 high, as (x, y, width, height).
GLYPHS = {
    "1": [(3, 0, 2, 12), (1, 1, 2, 2), (1, 10, 6, 2)],
    "A": [(1, 0, 5, 2), (0, 1, 2, 11), (5, 1, 2, 11), (2, 6, 3, 2)],
    "h": [(0, 0, 2, 12), (2, 5, 4, 2), (5, 6, 2, 6)],
}
TEXT = "1Ah"
CELL, GAP, HEIGHT = 7, 2, 12
# The letters' boxes in the square, centred; a maskable icon's letters are
# shrunk to keep inside the circle of four fifths of the square's width.
MASKABLE_SCALE = 0.75


def letter_boxes(scale=1.0):
    width = len(TEXT) * CELL + (len(TEXT) - 1) * GAP
    left, top = (SIZE - width * scale) / 2, (SIZE - HEIGHT * scale) / 2
    boxes = []
    for index, letter in enumerate(TEXT):
        origin = index * (CELL + GAP)
        for x, y, w, h in GLYPHS[letter]:
            boxes.append((left + (origin + x) * scale, top + y * scale, w * scale, h * scale))
    return boxes


def number(value):
    return f"{value:g}"


def svg():
    rectangles = "".join(f'<rect x="{number(x)}" y="{number(y)}" width="{number(w)}" height="{number(h)}"/>'
                         for x, y, w, h in letter_boxes())
    return (f"<!-- {LICENCE} -->\n"
            f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {SIZE} {SIZE}">'
            f'<rect width="{SIZE}" height="{SIZE}" rx="{CORNER}" fill="#{bytes(BACKGROUND).hex()}"/>'
            f'<g fill="#{bytes(LETTERS).hex()}">{rectangles}</g></svg>\n')


def coverage(px, py, unit, corner):
    """How much of the pixel at (px, py) the rounded square covers, 0 to 255:
    whole away from the corners, sampled 8 by 8 near them."""
    size = SIZE * unit
    radius = corner * unit
    near_x = px < radius or px + 1 > size - radius
    near_y = py < radius or py + 1 > size - radius
    if not (radius and near_x and near_y):
        return 255
    cx = radius if px < radius else size - radius
    cy = radius if py < radius else size - radius
    inside = sum(1 for i in range(8) for j in range(8)
                 if (px + (i + 0.5) / 8 - cx) ** 2 + (py + (j + 0.5) / 8 - cy) ** 2 <= radius ** 2)
    return round(inside * 255 / 64)


def pixels(size, maskable=False):
    """The icon's rows of RGBA bytes. Every edge of a letter falls on a pixel's
    edge at the icons' sizes, so only the square's corners are shaded."""
    unit = size / SIZE
    rows = []
    boxes = [tuple(round(v * unit) for v in (x, y, x + w, y + h))
             for x, y, w, h in letter_boxes(MASKABLE_SCALE if maskable else 1.0)]
    for py in range(size):
        spans = [(left, right) for left, top, right, bottom in boxes if top <= py < bottom]
        row = bytearray()
        for px in range(size):
            if any(left <= px < right for left, right in spans):
                row += bytes(LETTERS) + b"\xff"
            else:
                row += bytes(BACKGROUND) + bytes([coverage(px, py, unit, 0 if maskable else CORNER)])
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    height, width = len(rows), len(rows[0]) // 4
    # Each row as it stands (filter 0), or each less the row above (filter
    # 2, "up"), whichever compresses smaller.
    above = [bytes(len(rows[0]))] + rows[:-1]
    raw = min((b"".join(b"\x00" + row for row in rows),
               b"".join(b"\x02" + bytes((a - b) & 0xFF for a, b in zip(row, up))
                        for row, up in zip(rows, above))),
              key=lambda filtered: len(zlib.compress(filtered, 9)))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"tEXt", b"Comment\x00" + LICENCE.encode("latin-1"))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


# Each file, with what makes it: the PNG files by their rows of pixels.
ICONS = {"icon-192.png": (192, False), "icon-512.png": (512, False), "icon-maskable.png": (512, True)}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "page")
    with open(os.path.join(folder, "favicon.svg"), "w", encoding="utf-8") as file:
        file.write(svg())
    for name, (size, maskable) in ICONS.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(png(pixels(size, maskable)))


if __name__ == "__main__":
    main()
