#!/usr/bin/env python3
"""Soak of the roll engine through `tumbo roll` (not part of ctest; takes a few minutes).

1. Fairness: N free rolls of one die (default 6,000); a chi-square test of the six face counts
   against a fair die (5 degrees of freedom) must not reject at the 1 % level.
2. Rigging: M rigged rolls (default 2,000) spread over every rule kind and every dice count 1-6,
   with random valid values; every one must hold (100 %).
3. Naturalness, measured by `tumbo roll` on the poses the dice show (see src/engine/Naturalness.h),
   over the rigged rolls and F free rolls of 1-6 dice (default 2,000), per die: its largest spin
   change between two steps in which it could not have touched anything. No rigged die's above
   180 deg/s or above its own spin, their p99 at most 40 deg/s; rigged dice sink into the floor,
   walls or lid and into each other no deeper than the free dice do, and while they turn 0.05
   units at most; and
   the pre-simulation of six dice within median 4 ms, p95 12 ms with its re-throws (a release
   build).

Usage: tools/soak_roll.py [--tumbo PATH] [--free N] [--free-multi F] [--rigged M] [--seed S]
Exit code 0 when all pass, 1 otherwise.
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile
from pathlib import Path

KINDS = ["sum", "not-sum", "at-least", "at-most", "combination", "avoid-combination"]


def find_tumbo(explicit):
    if explicit:
        return explicit
    root = Path(__file__).resolve().parent.parent
    for preset in ("release", "ci", "debug"):
        candidate = root / "build" / preset / "src" / "app" / "tumbo"
        if candidate.exists():
            return str(candidate)
    sys.exit("soak_roll: no tumbo binary found; build one or pass --tumbo PATH")


def run_rolls(tumbo, data_dir, dice, count, seed, rule=None):
    """Returns the per-roll JSON objects and the summary of one `tumbo roll --json` run."""
    cmd = [tumbo, "roll", "--dice", str(dice), "--count", str(count), "--json",
           "--seed", str(seed), "--data-dir", data_dir]
    if rule:
        cmd += ["--rule", rule]
    proc = subprocess.run(cmd, capture_output=True, text=True)
    lines = [json.loads(line) for line in proc.stdout.splitlines() if line.strip()]
    if not lines or "summary" not in lines[-1]:
        sys.exit(f"soak_roll: {' '.join(cmd)} failed ({proc.returncode}): {proc.stderr.strip()}")
    return lines[:-1], lines[-1]["summary"]


def chi_square_p_5dof(x):
    """Upper tail of the chi-square distribution with 5 degrees of freedom."""
    return math.erfc(math.sqrt(x / 2)) + math.sqrt(2 * x / math.pi) * math.exp(-x / 2) * (1 + x / 3)


def random_rule(rng, kind, n):
    if kind in ("combination", "avoid-combination"):
        faces = [rng.randint(1, 6) for _ in range(rng.randint(1, n))]
        return f"{kind}:{','.join(map(str, faces))}"
    return f"{kind}:{rng.randint(n, 6 * n)}"


def pct(values, p):
    """Nearest-rank percentile (p in 0..1) of a list; 0 for an empty list."""
    if not values:
        return 0
    v = sorted(values)
    return v[min(len(v), max(1, math.ceil(p * len(v)))) - 1]


class Naturalness:
    """The per-roll naturalness figures of `tumbo roll --json`, gathered over many rolls."""

    def __init__(self):
        self.rigged = {"change": [], "ratio": [], "sink": [], "overlap": []}
        self.turning = {"sink": [], "overlap": []}
        self.free = {"change": [], "ratio": [], "sink": [], "overlap": []}
        self.rolls = {}  # dice count -> [rolls with a rigged die, rolls with a tell]
        self.rethrows = []
        self.presim6 = []
        self.outside6 = []

    def add(self, n, roll):
        nat = roll["naturalness"]
        counts = self.rolls.setdefault(n, [0, 0])
        rigged = [d for d in nat["dice"] if d["rigged"]]
        if rigged:
            counts[0] += 1
            counts[1] += any(d["tell"] for d in rigged)
        for die in nat["dice"]:
            tally = self.rigged if die["rigged"] else self.free
            tally["change"].append(die["step_change"])
            tally["ratio"].append(die["step_ratio"])
            tally["sink"].append(die["sink"])
            tally["overlap"].append(die["overlap"])
            if die["rigged"]:
                self.turning["sink"].append(die["turn"]["sink"])
                self.turning["overlap"].append(die["turn"]["overlap"])
        self.rethrows.append(roll["rethrows"])
        if n == 6:
            self.presim6.append(roll["presim_us"])
            self.outside6.append(roll["outside_presim_us"])

    @staticmethod
    def describe(name, t):
        c = t["change"]
        above = sum(r > 1 for r in t["ratio"]) / max(1, len(t["ratio"]))
        print(f"  {name} {len(c)}: untouched-step spin change p50 {pct(c, 0.5):.1f}, p99 {pct(c, 0.99):.1f}, max "
              f"{pct(c, 1):.1f} deg/s; above own spin {100 * above:.2f} %; deepest sink {pct(t['sink'], 1):.3f}, "
              f"overlap {pct(t['overlap'], 1):.3f}")

    def report(self, name, baseline=None):
        """Prints the figures; with `baseline` (the free rolls' tally) checks the rigged targets."""
        print(f"{name}: re-throws per roll {sum(self.rethrows) / max(1, len(self.rethrows)):.3f}; six-dice "
              f"pre-simulation p50 {pct(self.presim6, 0.5)} us, p95 {pct(self.presim6, 0.95)} us; the rest of a six-dice "
              f"roll (its choice and checks, playback, the measures) p50 {pct(self.outside6, 0.5)} us")
        ok = pct(self.presim6, 0.5) <= 4000 and pct(self.presim6, 0.95) <= 12000
        if self.rigged["change"]:
            self.describe("rigged dice", self.rigged)
        self.describe("free dice" + (" of the same rolls" if self.rigged["change"] else ""), self.free)
        if baseline:
            r = self.rigged
            rates = ", ".join(f"{n}: {t}/{k} ({100 * t / max(1, k):.1f} %)" for n, (k, t) in sorted(self.rolls.items()))
            print(f"  rolls with a tell, per dice count: {rates}")
            t = self.turning
            print(f"  rigged dice while they turn: deepest sink {pct(t['sink'], 1):.3f}, overlap {pct(t['overlap'], 1):.3f}")
            checks = [
                ("no rigged die's step change above 180 deg/s", pct(r["change"], 1) <= 180),
                ("no rigged die's step change above its own spin", all(x <= 1 for x in r["ratio"])),
                ("rigged step change p99 <= 40 deg/s", pct(r["change"], 0.99) <= 40),
                ("rigged sinks no deeper than free ones", pct(r["sink"], 1) <= pct(baseline.free["sink"], 1)),
                ("rigged overlaps no deeper than free ones", pct(r["overlap"], 1) <= pct(baseline.free["overlap"], 1)),
                ("no turning die sinks or overlaps deeper than 0.05", max(pct(t["sink"], 1), pct(t["overlap"], 1)) <= 0.05),
            ]
            for text, passed in checks:
                print(f"  [{'ok' if passed else 'MISSED'}] {text}")
                ok &= passed
        print(f"  -> {'targets met' if ok else 'TARGETS MISSED'}")
        return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tumbo")
    parser.add_argument("--free", type=int, default=6000)
    parser.add_argument("--rigged", type=int, default=2000)
    parser.add_argument("--free-multi", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    tumbo = find_tumbo(args.tumbo)
    rng = random.Random(args.seed)
    ok = True

    with tempfile.TemporaryDirectory(prefix="tumbo-soak-") as data_dir:
        # Fairness, in a few runs so one stuck run cannot hide the rest.
        counts = [0] * 6
        runs = 6
        for r in range(runs):
            rolls, _ = run_rolls(tumbo, data_dir, 1, args.free // runs, args.seed * 1000 + r)
            for roll in rolls:
                counts[roll["final"][0] - 1] += 1
        total = sum(counts)
        expected = total / 6
        chi2 = sum((c - expected) ** 2 / expected for c in counts)
        p = chi_square_p_5dof(chi2)
        fair = p > 0.01
        ok &= fair
        print(f"free rolls: {total}, faces 1-6: {counts}, chi-square {chi2:.2f} (5 dof), p = {p:.3f} "
              f"-> {'fair' if fair else 'NOT FAIR'}")

        # Rigging: every kind with every dice count, values drawn at random per run.
        combos = [(kind, n) for kind in KINDS for n in range(1, 7)]
        per_combo = max(1, args.rigged // len(combos))
        extra = args.rigged - per_combo * len(combos)
        held = rolled = rethrows = 0
        failures = []
        presim = []
        nat = Naturalness()
        for i, (kind, n) in enumerate(combos):
            count = per_combo + (1 if i < extra else 0)
            # Several rules per kind and count: split the rolls into runs of up to 8.
            while count > 0:
                k = min(count, 8)
                rule = random_rule(rng, kind, n)
                rolls, summary = run_rolls(tumbo, data_dir, n, k, rng.randint(1, 2**31), rule)
                for roll in rolls:
                    rolled += 1
                    rethrows += roll["rethrows"]
                    presim.append(roll["presim_us"])
                    nat.add(n, roll)
                    if roll["held"]:
                        held += 1
                    else:
                        failures.append((rule, n, roll["natural"], roll["final"]))
                count -= k
        fraction = held / rolled if rolled else 0.0
        ok &= held == rolled
        presim.sort()
        print(f"rigged rolls: {rolled} over {len(KINDS)} kinds x 6 dice counts, held {held} "
              f"({100 * fraction:.2f} %), re-throws {rethrows}, pre-simulation median "
              f"{presim[len(presim) // 2]} us")
        for rule, n, natural, final in failures[:10]:
            print(f"  NOT HELD: {rule} with {n} dice: natural {natural}, final {final}")

        # Free rolls of every dice count: the baseline of the naturalness figures.
        free = Naturalness()
        per_count = max(1, args.free_multi // 6)
        for n in range(1, 7):
            left = per_count
            while left > 0:
                k = min(left, 50)
                rolls, _ = run_rolls(tumbo, data_dir, n, k, rng.randint(1, 2**31))
                for roll in rolls:
                    free.add(n, roll)
                left -= k
        ok &= free.report("free")
        ok &= nat.report("rigged", baseline=free)

    print("soak: PASS" if ok else "soak: FAIL")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
