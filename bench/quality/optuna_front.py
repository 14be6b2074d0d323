#!/usr/bin/python3
"""Optuna's samplers as peers of the small-budget benchmark.

Usage: optuna_front.py motpe|nsga2 PROBLEM OBJECTIVES SEED EVALUATIONS OUTPUT [VARIABLES]

Runs Optuna's multi-objective TPE (TPESampler(multivariate=True)) or its
NSGAIISampler for EVALUATIONS trials on a problem of the catalogue, whose
formulas bench/quality/catalogue_points evaluates, and writes the feasible
non-dominated objective vectors to OUTPUT, one a line, which microag-assess
reads. A constrained problem's measure goes to the samplers'
constraints_func. The time the sampler spends choosing the points, per point,
goes to standard output.
"""

import os
import subprocess
import sys
import time

import optuna


def main(argv):
    if len(argv) not in (7, 8):
        sys.exit(__doc__.strip().splitlines()[2])
    sampler_name, problem, n_obj, seed, evaluations, output = argv[1:7]
    n_obj, seed, evaluations = int(n_obj), int(seed), int(evaluations)
    here = os.path.dirname(os.path.abspath(__file__))
    point = os.environ.get("CATALOGUE_POINT",
                           os.path.join(here, "../../build/bench/bench/catalogue_points"))
    command = [point, problem, str(n_obj)] + argv[7:8]
    with subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          text=True) as formulas:
        low = [float(v) for v in formulas.stdout.readline().split()]
        high = [float(v) for v in formulas.stdout.readline().split()]

        def evaluate(x):
            formulas.stdin.write(" ".join(repr(v) for v in x) + "\n")
            formulas.stdin.flush()
            values = [float(v) for v in formulas.stdout.readline().split()]
            return values[:n_obj], values[n_obj]

        def constraints(trial):
            return [trial.user_attrs["violation"]]

        if sampler_name == "motpe":
            sampler = optuna.samplers.TPESampler(multivariate=True, seed=seed,
                                                 constraints_func=constraints)
        elif sampler_name == "nsga2":
            sampler = optuna.samplers.NSGAIISampler(seed=seed, constraints_func=constraints)
        else:
            sys.exit(f"{argv[0]}: {sampler_name}: unknown sampler (motpe or nsga2)")
        optuna.logging.set_verbosity(optuna.logging.WARNING)
        study = optuna.create_study(directions=["minimize"] * n_obj, sampler=sampler)
        evaluated = []
        spent = 0.0
        for _ in range(evaluations):
            start = time.perf_counter()
            trial = study.ask()
            x = [trial.suggest_float(f"x{i}", lo, hi)
                 for i, (lo, hi) in enumerate(zip(low, high))]
            spent += time.perf_counter() - start
            f, violation = evaluate(x)
            trial.set_user_attr("violation", violation)
            start = time.perf_counter()
            study.tell(trial, f)
            spent += time.perf_counter() - start
            evaluated.append((f, violation))
        formulas.stdin.close()
    feasible = [f for f, violation in evaluated if violation == 0]
    front = [f for f in feasible
             if not any(all(g[k] <= f[k] for k in range(n_obj)) and g != f for g in feasible)]
    unique = sorted(set(tuple(f) for f in front))
    with open(output, "w", encoding="utf-8") as out:
        for f in unique:
            out.write(" ".join(repr(v) for v in f) + "\n")
    print(f"{1000.0 * spent / evaluations:.3f} ms a point")


if __name__ == "__main__":
    main(sys.argv)
