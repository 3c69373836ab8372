#!/usr/bin/env python3
"""Draws the app's icons (a white die showing five on black, with a safe margin for masks) as PNG
files of 192 and 512 pixels into the folder given. Standard library only."""
import struct
import sys
import zlib


def die_pixel(x, y, size):
    """RGBA of the icon at pixel centre (x, y): a rounded white square with five black pips."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    half, radius = 0.30, 0.07  # the die's half width and its corner radius, in icon units
    dx, dy = max(abs(u - 0.5) - (half - radius), 0.0), max(abs(v - 0.5) - (half - radius), 0.0)
    inside = (dx * dx + dy * dy) ** 0.5 - radius
    if inside > 0:
        return (0, 0, 0, 255)
    for px, py in ((0.5, 0.5), (0.35, 0.35), (0.65, 0.35), (0.35, 0.65), (0.65, 0.65)):
        if (u - px) ** 2 + (v - py) ** 2 < 0.055 ** 2:
            return (20, 20, 24, 255)
    return (245, 245, 240, 255)


def png(size):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(die_pixel(x, y, size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1]
    for size in (192, 512):
        with open(f"{out}/icon-{size}.png", "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
