#!/usr/bin/env python3
"""Soak of the dice's sound through `tumbo roll --audio` (not part of ctest; takes a few minutes).

Renders N free and N rigged rolls of three dice (default 1,000 each, in batches, so no WAV file
grows large) and compares, per roll, the number of onsets in the sound and the median peak of its hits with a
two-sample Kolmogorov-Smirnov test at the 0.1 % level: a rigged roll must sound like a free one.
Also checks that no sample of any roll reaches full scale and that each roll ends in silence.

Usage: tools/soak_sound.py [--tumbo PATH] [--rolls N] [--seed S] [--floor NAME]
Exit code 0 when all pass, 1 otherwise.
"""

import argparse
import array
import json
import math
import subprocess
import sys
import tempfile
from pathlib import Path

RATE = 48000
WINDOW = RATE // 200  # 5 ms


def read_wav(path):
    data = Path(path).read_bytes()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE" or int.from_bytes(data[20:22], "little") != 3:
        raise SystemExit(f"{path}: not a float WAV")
    samples = array.array("f")
    samples.frombytes(data[44:])
    return samples


def onsets_and_peak(samples, start, end):
    """Onsets (5 ms windows whose high-frequency energy jumps threefold) and the peak of one roll."""
    mono = [max(abs(samples[2 * i]), abs(samples[2 * i + 1])) for i in range(start, min(end, len(samples) // 2))]
    peak = max(mono) if mono else 0.0
    energy = []
    for w in range(len(mono) // WINDOW):
        seg = mono[w * WINDOW:(w + 1) * WINDOW]
        energy.append(sum((seg[i] - seg[i - 1]) ** 2 for i in range(1, len(seg))))
    onsets = [w for w in range(2, len(energy)) if energy[w] > 1e-7 and energy[w] > 3 * max(energy[w - 1], energy[w - 2])]
    # The typical loudness of its hits (the loudest all meet the limiter): the median onset peak.
    hits = sorted(max(mono[w * WINDOW:(w + 2) * WINDOW]) for w in onsets)
    median = hits[len(hits) // 2] if hits else 0.0
    tail = mono[-RATE // 2:]
    return len(onsets), peak, median, max(tail) if tail else 0.0


def ks_distance(a, b):
    a, b = sorted(a), sorted(b)
    i = j = 0
    d = 0.0
    while i < len(a) and j < len(b):
        x = min(a[i], b[j])
        while i < len(a) and a[i] <= x:
            i += 1
        while j < len(b) and b[j] <= x:
            j += 1
        d = max(d, abs(i / len(a) - j / len(b)))
    return d


def run(tumbo, rolls, seed, rule, floor, failures):
    counts, peaks = [], []
    batch = 50
    with tempfile.TemporaryDirectory() as tmp:
        for first in range(0, rolls, batch):
            n = min(batch, rolls - first)
            wav = Path(tmp) / "batch.wav"
            args = [tumbo, "roll", "--dice", "3", "--count", str(n), "--seed", str(seed + first), "--json",
                    "--floor", floor, "--audio", str(wav), "--data-dir", tmp]
            if rule:
                args += ["--rule", rule]
            out = subprocess.run(args, capture_output=True, text=True)
            if out.returncode != 0:
                raise SystemExit(f"tumbo failed: {out.stderr}")
            lines = [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{\"natural")]
            samples = read_wav(wav)
            starts = [int(round(l["audio"]["start_s"] * RATE)) for l in lines] + [len(samples) // 2]
            for k, line in enumerate(lines):
                count, peak, median, tail = onsets_and_peak(samples, starts[k], starts[k + 1])
                counts.append(count)
                peaks.append(median)
                if peak >= 1.0:
                    failures.append(f"roll at {starts[k] / RATE:.2f} s reaches full scale ({peak})")
                if tail > 1e-4:
                    failures.append(f"roll at {starts[k] / RATE:.2f} s does not end in silence ({tail})")
    return counts, peaks


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tumbo", default=str(Path(__file__).resolve().parent.parent / "build/release/src/app/tumbo"))
    p.add_argument("--rolls", type=int, default=1000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--floor", default="WoodHard")
    a = p.parse_args()
    failures = []
    free = run(a.tumbo, a.rolls, a.seed, None, a.floor, failures)
    rigged = run(a.tumbo, a.rolls, a.seed + 10 ** 6, "sum:4", a.floor, failures)
    critical = 1.95 * math.sqrt(2.0 / a.rolls)
    for name, i in (("onsets per roll", 0), ("median hit peak", 1)):
        d = ks_distance(free[i], rigged[i])
        mean_f = sum(free[i]) / len(free[i])
        mean_r = sum(rigged[i]) / len(rigged[i])
        print(f"{name}: free mean {mean_f:.3f}, rigged mean {mean_r:.3f}, KS distance {d:.3f} (critical {critical:.3f})")
        if d >= critical:
            failures.append(f"{name}: rigged and free differ (KS {d:.3f} >= {critical:.3f})")
    for f in failures[:20]:
        print("FAIL:", f)
    print("PASS" if not failures else f"{len(failures)} failures")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
