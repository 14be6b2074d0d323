#!/usr/bin/env python3
"""Members in a region of interest at the end of runs aimed at it and of the
same runs without the aim, at equal evaluations (the study preset's budget):
one Markdown row per problem and region with the mean over the seeds.

    python3 bench/aim_region.py [MICROAG_PROGRAM] [SEEDS]

MICROAG_PROGRAM defaults to build/release/src/app/microag, SEEDS to 5 (seeds
1 to SEEDS). The plain run's members are counted here by the region's
definition (docs/choosing.md); the aimed run's count is the program's own,
and the two definitions are checked against each other on the aimed
archive."""

import json
import os
import subprocess
import sys
import tempfile

CASES = [
    ("zdt1", "f1 ≤ 0.2", ["--aim", "f1<=0.2"]),
    ("zdt1", "point (0.3, 0.4), ahead of the front", ["--aim-point", "0.3,0.4"]),
    ("zdt1", "point (0.3, 0.6), behind the front", ["--aim-point", "0.3,0.6"]),
    ("dtlz2", "f1 ≤ 0.3, f2 ≤ 0.3 (3 objectives)", ["--aim", "f1<=0.3,f2<=0.3"]),
    ("dtlz2", "point (0.5, 0.5, 0.5) (3 objectives)", ["--aim-point", "0.5,0.5,0.5"]),
    ("binh-korn", "f1 ≤ 40, f2 ≤ 20 (constrained)", ["--aim", "f1<=40,f2<=20"]),
    ("binh-korn", "point (60, 10) (constrained)", ["--aim-point", "60,10"]),
    ("osyczka-kundu", "f1 ≤ −150, f2 ≤ 40 (constrained)", ["--aim", "f1<=-150,f2<=40"]),
    ("osyczka-kundu", "point (−200, 20) (constrained)", ["--aim-point", "-200,20"]),
]


def inside(f, aim):
    """Whether the objectives f lie in the region of the options `aim`."""
    option, text = aim
    if option == "--aim":
        for bound in text.split(","):
            objective, value = bound.split("<=")
            if not f[int(objective[1:]) - 1] <= float(value):
                return False
        return True
    point = [float(v) for v in text.split(",")]
    return all(a <= p for a, p in zip(f, point)) or all(a >= p for a, p in zip(f, point))


def run(program, problem, seed, more, directory):
    path = os.path.join(directory, "r.json")
    subprocess.run([program, "--problem", problem, "--seed", str(seed), "--quiet", *more, path],
                   check=True, capture_output=True)
    with open(path) as f:
        return json.load(f)


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/release/src/app/microag"
    seeds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print("| problem | region | evaluations | without | aimed | ratio |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as directory:
        for problem, words, more in CASES:
            without = aimed = 0
            for seed in range(1, seeds + 1):
                plain = run(program, problem, seed, [], directory)
                target = run(program, problem, seed, more, directory)
                assert plain["evaluations"] == target["evaluations"]
                count = target["region"]["members_inside"]
                assert count == sum(inside(m["objectives"], more) for m in target["members"])
                without += sum(inside(m["objectives"], more) for m in plain["members"])
                aimed += count
            ratio = f"{aimed / without:.1f}" if without else "∞"
            print(f"| {problem} | {words} | {plain['evaluations']} | {without / seeds:.1f} "
                  f"| {aimed / seeds:.1f} | {ratio} |")


if __name__ == "__main__":
    main()
