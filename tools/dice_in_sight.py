#!/usr/bin/env python3
"""Checks that rolled dice come to rest wholly inside the picture (not part of ctest).

For each picture size and seed, `tumbo screenshot --roll --json` throws six dice and reports
where each die shows (centre and half width in pixels); a die counts as out of sight when its
square reaches past any edge of the picture or below the top of the bottom bar (--bottom, a
fraction of the height; the rolling screen's bar is 210 of the 1280 reference units, 0.164).
With --no-ui the picture has no interface (`screenshot --no-ui`, the area fitted to the whole
view) and no bottom bar.

Usage: tools/dice_in_sight.py [--tumbo PATH] [--seeds N] [--sizes 540x960,1080x2340,...] [--no-ui]
Exit code 0 when every die of every picture is in sight, 1 otherwise.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

from soak_roll import find_tumbo


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tumbo")
    parser.add_argument("--seeds", type=int, default=100)
    parser.add_argument("--sizes", default="540x960,1080x2340,1170x2532,768x1024")
    parser.add_argument("--bottom", type=float, default=210 / 1280)
    parser.add_argument("--no-ui", action="store_true")
    args = parser.parse_args()
    if args.no_ui:
        args.bottom = 0.0
    tumbo = find_tumbo(args.tumbo)
    ok = True
    with tempfile.TemporaryDirectory(prefix="tumbo-sight-") as tmp:
        env = dict(os.environ, MESA_SHADER_CACHE_DIR=tmp)
        for size in args.sizes.split(","):
            w, h = map(int, size.split("x"))
            outside = 0
            for seed in range(1, args.seeds + 1):
                cmd = [tumbo, "screenshot", os.path.join(tmp, "shot.png"), "--size", size, "--dice", "6", "--roll",
                       "--seed", str(seed), "--json", "--data-dir", tmp] + (["--no-ui"] if args.no_ui else [])
                proc = subprocess.run(cmd, capture_output=True, text=True, env=env)
                lines = [l for l in proc.stdout.splitlines() if l.startswith("{")]
                if proc.returncode != 0 or not lines:
                    sys.exit(f"dice_in_sight: {' '.join(cmd)} failed ({proc.returncode}): {proc.stderr.strip()}")
                for die in json.loads(lines[-1])["dice"]:
                    x, y, r = die["x"], die["y"], die["radius"]
                    if x - r < 0 or x + r > w or y - r < 0 or y + r > h * (1 - args.bottom):
                        outside += 1
                        print(f"  {size} seed {seed}: die at ({x}, {y}) radius {r} is out of sight")
                        break
            print(f"{size}: {args.seeds - outside} of {args.seeds} rolls with every die in sight")
            ok &= outside == 0
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
