#!/usr/bin/env python3
"""Checks the browser's picture of the rolling screen against the desktop build's picture of the
same screen (`tumbo drive` with `shot`, same size): the right size, opaque, not blank, not uniform,
and the interface's bands (the top bar and the bottom buttons) in the same colours, so the
browser's colour handling (sRGB picture, interface drawn over it) matches the desktop's.

Usage: check_web_shot.py BROWSER.png DESKTOP.png
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
from check_screenshot import read_png, stats  # noqa: E402


def band_mean(rows, width, y0, y1):
    total, n = [0.0, 0.0, 0.0], 0
    for y in range(y0, y1, 2):
        r = rows[y]
        for x in range(0, width, 2):
            for k in range(3):
                total[k] += r[x * 4 + k]
            n += 1
    return [t / n for t in total]


def main():
    bw, bh, brows = read_png(sys.argv[1])
    dw, dh, drows = read_png(sys.argv[2])
    failures = []
    if (bw, bh) != (dw, dh):
        failures.append(f"the browser's picture is {bw}x{bh}, the desktop's {dw}x{dh}")
    else:
        lum = lambda r, x: 0.2126 * r[x * 4] + 0.7152 * r[x * 4 + 1] + 0.0722 * r[x * 4 + 2]
        sample = [lum(brows[y], x) for y in range(0, bh, 4) for x in range(0, bw, 4)]
        mean, sd = stats(sample)
        if mean < 15 or mean > 245:
            failures.append(f"the browser's picture is blank (mean brightness {mean:.1f})")
        if sd < 8:
            failures.append(f"the browser's picture is nearly uniform (spread {sd:.1f})")
        if any(brows[y][x * 4 + 3] != 255 for y in range(0, bh, 8) for x in range(0, bw, 8)):
            failures.append("the browser's picture is not opaque")
        for name, y0, y1 in (("top bar", 0, bh // 10), ("bottom buttons", bh - bh // 7, bh)):
            b, d = band_mean(brows, bw, y0, y1), band_mean(drows, dw, y0, y1)
            diff = max(abs(x - y) for x, y in zip(b, d))
            print(f"{name}: browser {[round(v) for v in b]}, desktop {[round(v) for v in d]} (largest difference {diff:.1f})")
            if diff > 12:
                failures.append(f"the {name} differs from the desktop's by {diff:.1f} levels")
        print(f"browser picture {bw}x{bh}: mean {mean:.1f}, spread {sd:.1f}")
    for f in failures:
        print("check_web_shot: " + f, file=sys.stderr)
    if failures:
        return 1
    print("check_web_shot: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
