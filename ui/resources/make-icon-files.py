#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the icon files for the desktop from the XPM pixel art beside this script.

The XPMs are the source; run this after editing them and keep its output:
    python3 ui/resources/make-icon-files.py
writes tarnwick-16.png, tarnwick-32.png and tarnwick-48.png (for the icon
theme, which asks every application for 48 x 48) and tarnwick.ico (16 and 32,
16 colours: the sizes the executable carries). With --preview SCALE FILE it
also writes every size side by side, enlarged SCALE times, for a look at the
pixels.
Needs only Python's standard library.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 32, 48)
ICO_SIZES = (16, 32)

# The standard 16-colour palette in its customary order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]


def read_xpm(path):
    """Returns rows of pixels, each an (r, g, b) tuple or None for transparent."""
    with open(path, encoding="ascii") as source:
        strings = [line.split('"')[1] for line in source if line.strip().startswith('"')]
    width, height, colours, chars = (int(v) for v in strings[0].split()[:4])
    table = {}
    for entry in strings[1:1 + colours]:
        key, colour_keys = entry[:chars], entry[chars:].split()
        value = colour_keys[colour_keys.index("c") + 1]
        if value.lower() == "none":
            table[key] = None
        else:
            rgb = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
            if rgb not in PALETTE:
                sys.exit(f"{path}: colour {value} is not in the 16-colour palette")
            table[key] = rgb
    rows = []
    for text in strings[1 + colours:1 + colours + height]:
        rows.append([table[text[i:i + chars]] for i in range(0, width * chars, chars)])
    if len(rows) != height or any(len(r) != width for r in rows):
        sys.exit(f"{path}: the pixel rows do not match the stated size")
    return rows


def png_bytes(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw.extend((0, 0, 0, 0) if pixel is None else (*pixel, 255))
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def ico_image(rows):
    """One 4-bit icon image: header, palette, colour bits, then the transparency mask."""
    size = len(rows)
    colour_stride = (size * 4 + 31) // 32 * 4
    mask_stride = (size + 31) // 32 * 4
    colour_bits = bytearray()
    mask_bits = bytearray()
    for row in reversed(rows):  # bitmaps run bottom-up
        line = bytearray(colour_stride)
        mask = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            index = 0 if pixel is None else PALETTE.index(pixel)
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if pixel is None:
                mask[x // 8] |= 0x80 >> (x % 8)
        colour_bits += line
        mask_bits += mask
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(colour_bits) + len(mask_bits), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + bytes(colour_bits) + bytes(mask_bits)


def ico_bytes(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for rows in images:
        image = ico_image(rows)
        out += struct.pack("<BBBBHHII", len(rows) % 256, len(rows) % 256, 16, 0, 1, 4, len(image), offset + len(data))
        data += image
    return out + data


def preview_rows(images, scale):
    gap = 4
    width = sum(len(r) for r in images) * scale + gap * (len(images) + 1)
    height = max(len(r) for r in images) * scale + 2 * gap
    checker = lambda x, y: (0xDD, 0xDD, 0xDD) if (x // 4 + y // 4) % 2 else (0xAA, 0xAA, 0xAA)
    out = [[checker(x, y) for x in range(width)] for y in range(height)]
    left = gap
    for rows in images:
        for y, row in enumerate(rows):
            for x, pixel in enumerate(row):
                if pixel is None:
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        out[gap + y * scale + dy][left + x * scale + dx] = pixel
        left += len(rows) * scale + gap
    return out


def main():
    images = [read_xpm(os.path.join(HERE, f"tarnwick-{size}.xpm")) for size in SIZES]
    for size, rows in zip(SIZES, images):
        with open(os.path.join(HERE, f"tarnwick-{size}.png"), "wb") as target:
            target.write(png_bytes(rows))
    with open(os.path.join(HERE, "tarnwick.ico"), "wb") as target:
        target.write(ico_bytes([rows for size, rows in zip(SIZES, images) if size in ICO_SIZES]))
    if len(sys.argv) == 4 and sys.argv[1] == "--preview":
        with open(sys.argv[3], "wb") as target:
            target.write(png_bytes(preview_rows(images, int(sys.argv[2]))))


if __name__ == "__main__":
    main()
