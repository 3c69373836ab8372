#!/usr/bin/env python3
"""Checks a `tumbo screenshot --json` picture: size, not blank, not uniform, dice visible.

Reads the PNG with the standard library only (zlib and the PNG filters), so CI needs nothing
beyond python3.
"""
import json
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    pos, width, height, idat, bpp = 8, 0, 0, b"", 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"{path}: expected 8-bit RGB or RGBA, got depth {depth} colour type {colour}")
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        # Rows are handed out as RGBA; an RGB picture is opaque.
        rows.append(line if bpp == 4 else bytearray(b for x in range(width) for b in (*line[3 * x:3 * x + 3], 255)))
        prev = line
    return width, height, rows


def stats(values):
    n = len(values)
    mean = sum(values) / n
    var = sum((v - mean) ** 2 for v in values) / n
    return mean, var ** 0.5


def main():
    png, report = sys.argv[1], json.load(open(sys.argv[2]))
    width, height, rows = read_png(png)
    failures = []
    if (width, height) != (report["width"], report["height"]):
        failures.append(f"picture is {width}x{height}, the command said {report['width']}x{report['height']}")

    def px(x, y):
        r = rows[y]
        return r[x * 4], r[x * 4 + 1], r[x * 4 + 2], r[x * 4 + 3]

    lum = lambda p: 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]
    sample = [px(x, y) for y in range(0, height, 4) for x in range(0, width, 4)]
    mean, sd = stats([lum(p) for p in sample])
    colours = len({p[:3] for p in sample})
    if mean < 15 or mean > 245:
        failures.append(f"picture is blank (mean brightness {mean:.1f})")
    if sd < 8 or colours < 500:
        failures.append(f"picture is nearly uniform (spread {sd:.1f}, {colours} colours)")
    if any(p[3] != 255 for p in sample):
        failures.append("picture is not opaque")

    dice = report["dice"]
    if len(dice) != 6:
        failures.append(f"expected 6 dice in play, the report lists {len(dice)}")
    inside = 0
    for i, d in enumerate(dice):
        cx, cy, r = d["x"], d["y"], max(d["radius"], 6)
        if not (r <= cx < width - r and r <= cy < height - r):
            print(f"die {i} at ({cx:4d}, {cy:4d}) rests at or past the edge of the picture; not checked")
            continue
        inside += 1
        inner, ring = [], []
        for y in range(max(0, cy - 2 * r), min(height, cy + 2 * r + 1), 2):
            for x in range(max(0, cx - 2 * r), min(width, cx + 2 * r + 1), 2):
                d2 = (x - cx) ** 2 + (y - cy) ** 2
                if d2 <= (0.6 * r) ** 2:
                    inner.append(px(x, y))
                elif (1.5 * r) ** 2 <= d2 <= (2.0 * r) ** 2:
                    ring.append(px(x, y))
        if not inner or not ring:
            failures.append(f"die {i}: no pixels to compare")
            continue
        mi = [sum(p[k] for p in inner) / len(inner) for k in range(3)]
        mr = [sum(p[k] for p in ring) / len(ring) for k in range(3)]
        contrast = sum((a - b) ** 2 for a, b in zip(mi, mr)) ** 0.5
        _, spread = stats([lum(p) for p in inner])
        # A die differs from the floor around it, or at least shows pips on its face.
        if contrast < 20 and spread < 12:
            failures.append(f"die {i} at ({cx}, {cy}) is not visible (colour difference {contrast:.1f}, "
                            f"spread {spread:.1f})")
        print(f"die {i} at ({cx:4d}, {cy:4d}) r={r}: colour difference {contrast:5.1f}, face spread {spread:5.1f}")

    if inside < 4:
        failures.append(f"only {inside} dice rest inside the picture")
    print(f"picture {width}x{height}: mean {mean:.1f}, spread {sd:.1f}, {colours} colours, "
          f"{report.get('draw_calls')} draw calls, score {report.get('score')}")
    if failures:
        for f in failures:
            print("check_screenshot: " + f, file=sys.stderr)
        return 1
    print("check_screenshot: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
