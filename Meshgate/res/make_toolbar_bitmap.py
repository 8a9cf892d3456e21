#!/usr/bin/env python3
"""Writes Meshgate.bmp, the plug-in's toolbar button picture: 20 by 20
pixels, 4 bits per pixel with the 16-colour system palette. Run once; the
.bmp is kept in the repository."""
import struct
import sys

# The 16-colour system palette (index: red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# A triangulated panel (blue edges, aqua faces) with a red arrow entering it
# through a gate. '.' is the button face (silver).
KEY = {'.': 7, 'b': 4, 'B': 12, 'a': 14, 'r': 9, 'R': 1, 'k': 0, 'g': 8, 'w': 15}
ART = [
    "....................",
    "........bbbbbbbbbbb.",
    ".......bBaaaaBaaaab.",
    "......bBaaaaBaaaaab.",
    ".....bBaaaaBaaaaaBb.",
    "....bBBBBBBBBBBBBbb.",
    "....baaaaBaaaaaBab..",
    "....baaaBaaaaaBaab..",
    "....baaBaaaaaBaaab..",
    "r...baBaaaaaBaaaab..",
    "rr..bBaaaaaBaaaaab..",
    "rrrrrrrrrrBaaaaaBb..",
    "rrrrrrrrrrrrRaaBab..",
    "rrrrrrrrrrBaaaBaab..",
    "rr..bBaaaaaBaBaaab..",
    "r...baBaaaaaBaaaab..",
    "....bBBBBBBBBBBBBb..",
    "....bbbbbbbbbbbbbb..",
    "....gggggggggggggg..",
    "....................",
]


def main(out):
    width, height = 20, 20
    assert len(ART) == height and all(len(row) == width for row in ART)
    stride = ((width * 4 + 31) // 32) * 4  # rows padded to 4 bytes
    pixels = bytearray()
    for row in reversed(ART):  # bottom-up
        line = bytearray()
        for x in range(0, width, 2):
            line.append((KEY[row[x]] << 4) | KEY[row[x + 1]])
        line.extend(b"\0" * (stride - len(line)))
        pixels += line
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(out, "wb") as f:
        f.write(header + info + palette + pixels)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "Meshgate.bmp")
