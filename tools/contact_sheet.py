#!/usr/bin/env python3
"""Renders every screen, popup and tour step of the app at one or more phone shapes and lays
each shape's pictures out on one contact sheet, so the whole app can be looked at at once.

    tools/contact_sheet.py [--tumbo BUILD/src/app/tumbo] [--out DIR] [--shapes 540x960,1170x2532] [--scale 150]

Each scene is a drive script (tools/contact_sheet/*.drive) run on a fresh data directory; its
`shot NAME.png` lines are the pictures, labelled with NAME on the sheet. A script's first lines may
say `#! prompts` (run with the start-up prompts, as a first start) or `#! rules FILE` (import these
rules first). `--scale` draws the interface at 100, 125 or 150 % (the settings file's
ui.interface_scale). Writes DIR/contact-sheet-WxH.png (-WxH-150.png at 150 %) per shape and exits non-zero when a script fails,
a picture is missing or a picture is blank (one colour).
Needs Pillow (Debian: python3-pil).
"""
import argparse
import concurrent.futures
import os
import pathlib
import subprocess
import sys
import tempfile

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    sys.exit("contact_sheet: needs Pillow (Debian: apt-get install python3-pil, then run it with /usr/bin/python3)")

HERE = pathlib.Path(__file__).resolve().parent
SCENES = HERE / "contact_sheet"
ROOT = HERE.parent


def directives(script):
    out = {}
    for line in script.read_text().splitlines():
        if not line.startswith("#!"):
            break
        words = line[2:].split()
        out[words[0]] = words[1:]
    return out


def shots_of(script):
    return [line.split()[1] for line in script.read_text().splitlines() if line.startswith("shot ")]


def run_scene(tumbo, script, shape, outdir, scale=100):
    """Runs one scene at one shape in a fresh data directory; returns (script, shot paths, error)."""
    with tempfile.TemporaryDirectory() as tmp:
        data = pathlib.Path(tmp) / "data"
        config = pathlib.Path(tmp) / "cfg" / "tumbo" / "tumbo.toml"
        config.parent.mkdir(parents=True)
        config.write_text(f"[ui]\ninterface_scale = {scale}\n")
        env = dict(os.environ, XDG_DATA_HOME=str(pathlib.Path(tmp) / "xdg"),
                   XDG_CONFIG_HOME=str(pathlib.Path(tmp) / "cfg"),
                   MESA_SHADER_CACHE_DIR=str(pathlib.Path(tmp) / "mesa"))
        opts = directives(script)
        if "rules" in opts:
            r = subprocess.run([tumbo, "rules", "import", str(SCENES / opts["rules"][0]), "--data-dir", str(data)],
                               capture_output=True, text=True, env=env)
            if r.returncode != 0:
                return script, [], f"rules import failed: {r.stderr.strip()}"
        cmd = [tumbo, "drive", str(script), "--screen", shape, "--data-dir", str(data), "--seed", "3"]
        if "prompts" in opts:
            cmd.append("--prompts")
        workdir = outdir / sheet_name(shape, scale) / script.stem
        workdir.mkdir(parents=True, exist_ok=True)
        r = subprocess.run(cmd, capture_output=True, text=True, env=env, cwd=workdir)
        shots = [workdir / s for s in shots_of(script)]
        if r.returncode != 0:
            # What it managed before it failed still goes on the sheet.
            return script, [s for s in shots if s.is_file()], f"drive exited {r.returncode}: {r.stderr.strip()}"
        return script, shots, None


def sheet_name(shape, scale):
    return shape if scale == 100 else f"{shape}-{scale}"


def blank(image):
    extrema = image.convert("RGB").getextrema()
    return all(lo == hi for lo, hi in extrema)


def compose(pictures, shape, path, title):
    """pictures: [(label, file)]. Thumbnails 400 px tall keeping the shape's ratio, eight a row."""
    w, h = (int(v) for v in shape.split("x"))
    th = 400
    tw = round(w * th / h)
    pad, label_h, per_row = 16, 26, 8
    rows = (len(pictures) + per_row - 1) // per_row
    sheet = Image.new("RGB", (pad + per_row * (tw + pad), pad + 40 + rows * (th + label_h + pad)), (32, 34, 40))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.load_default()
    draw.text((pad, pad), f"Tumbo at {title} ({len(pictures)} pictures)", fill=(230, 230, 230), font=font)
    for i, (label, file) in enumerate(pictures):
        x = pad + (i % per_row) * (tw + pad)
        y = pad + 40 + (i // per_row) * (th + label_h + pad)
        with Image.open(file) as im:
            sheet.paste(im.convert("RGB").resize((tw, th), Image.LANCZOS), (x, y))
        draw.text((x, y + th + 6), label, fill=(230, 230, 230), font=font)
    sheet.save(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--tumbo", default=str(ROOT / "build" / "ci" / "src" / "app" / "tumbo"))
    ap.add_argument("--out", default=str(ROOT / "build" / "contact-sheets"))
    ap.add_argument("--shapes", default="540x960,1170x2532")
    ap.add_argument("--scale", type=int, default=100, choices=[100, 125, 150], help="interface scale, per cent")
    ap.add_argument("--jobs", type=int, default=max(1, min(8, (os.cpu_count() or 2) // 2)))
    args = ap.parse_args()
    args.tumbo = str(pathlib.Path(args.tumbo).resolve())
    outdir = pathlib.Path(args.out).resolve()
    outdir.mkdir(parents=True, exist_ok=True)
    scripts = sorted(SCENES.glob("*.drive"))
    shapes = args.shapes.split(",")
    failures = []
    results = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = {pool.submit(run_scene, args.tumbo, s, shape, outdir, args.scale): (s, shape) for s in scripts for shape in shapes}
        for f in concurrent.futures.as_completed(futures):
            script, shots, error = f.result()
            shape = futures[f][1]
            if error:
                failures.append(f"{shape} {script.name}: {error}")
            results[(script, shape)] = shots
    for shape in shapes:
        pictures = []
        for script in scripts:
            for shot in results.get((script, shape), []):
                if not shot.is_file():
                    failures.append(f"{shape} {script.name}: {shot.name} was not written")
                    continue
                with Image.open(shot) as im:
                    if blank(im):
                        failures.append(f"{shape} {script.name}: {shot.name} is blank")
                pictures.append((f"{script.stem}: {shot.stem}", shot))
        if pictures:
            sheet = outdir / f"contact-sheet-{sheet_name(shape, args.scale)}.png"
            compose(pictures, shape, sheet, f"{shape}, interface at {args.scale} %")
            print(f"wrote {sheet} ({len(pictures)} pictures)")
    for f in failures:
        print("contact_sheet: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
