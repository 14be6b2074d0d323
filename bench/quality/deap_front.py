#!/usr/bin/python3
"""The DEAP peers of the quality benchmark: NSGA-II or NSGA-III (Debian's
python3-deap) on a problem of the catalogue, evaluated by catalogue_points,
for a budget of evaluations. Constraints are handled by Deb's rule in the
dominance itself: a feasible point dominates an infeasible one, of two
infeasible points the one of the smaller measure dominates, and feasible
points compare by their objectives. The non-dominated feasible objective
vectors of the final population go to OUTPUT_FILE (empty when none is
feasible), in the result file's format.

Usage: deap_front.py nsga2|nsga3 PROBLEM OBJECTIVES SEED EVALUATIONS OUTPUT_FILE
       [CATALOGUE_POINTS]
Settings: Deb's (SBX eta 20 with probability 0.9, polynomial mutation eta 20
with probability 1/n per variable); NSGA-II with a population of 100 and
tournaments by dominance and crowding, NSGA-III with Das and Dennis's
reference points (the fewest divisions that give at least 91 points) and a
population of their number rounded up to a multiple of 4.
"""
import math
import random
import subprocess
import sys

from deap import base, creator, tools


class Catalogue:
    """catalogue_points over a pipe: bounds first, then one point a line."""

    def __init__(self, program, problem, n_obj):
        self.child = subprocess.Popen([program, problem, str(n_obj)], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True)
        self.low = [float(v) for v in self.child.stdout.readline().split()]
        self.up = [float(v) for v in self.child.stdout.readline().split()]
        self.evaluations = 0

    def __call__(self, x):
        self.child.stdin.write(" ".join(repr(v) for v in x) + "\n")
        self.child.stdin.flush()
        values = self.child.stdout.readline().split()
        self.evaluations += 1
        return [float(v) for v in values[:-1]], int(values[-1])

    def close(self):
        self.child.stdin.close()
        self.child.wait()


class ConstrainedFitness(base.Fitness):
    """Minimised objectives with Deb's rule for the constraint measure."""
    violation = 0

    def dominates(self, other, obj=slice(None)):
        if self.violation != other.violation:
            return self.violation < other.violation
        return base.Fitness.dominates(self, other, obj)


def reference_divisions(n_obj, at_least=91):
    p = 1
    while math.comb(p + n_obj - 1, n_obj - 1) < at_least:
        p += 1
    return p


def main(argv):
    if len(argv) not in (7, 8) or argv[1] not in ("nsga2", "nsga3"):
        sys.stderr.write(__doc__)
        return 2
    algorithm, problem, n_obj, seed, budget, output = argv[1], argv[2], int(argv[3]), \
        int(argv[4]), int(argv[5]), argv[6]
    program = argv[7] if len(argv) == 8 else "build/bench/bench/catalogue_points"
    random.seed(seed)
    evaluate = Catalogue(program, problem, n_obj)
    n = len(evaluate.low)
    ConstrainedFitness.weights = (-1.0,) * n_obj
    creator.create("Individual", list, fitness=ConstrainedFitness)

    if algorithm == "nsga3":
        references = tools.uniform_reference_points(n_obj, reference_divisions(n_obj))
        size = (len(references) + 3) // 4 * 4
    else:
        size = 100

    def assess(individual):
        f, v = evaluate(individual)
        individual.fitness.values = f
        individual.fitness.violation = v

    def select(individuals, k):
        if algorithm == "nsga3":
            # The standard sort: the logarithmic one reads the objectives, not
            # dominates, and would ignore the constraints.
            return tools.selNSGA3(individuals, k, references, nd="standard")
        return tools.selNSGA2(individuals, k)

    population = [creator.Individual(random.uniform(a, b) for a, b in zip(evaluate.low, evaluate.up))
                  for _ in range(size)]
    for individual in population:
        assess(individual)
    population = select(population, size)
    # Every generation costs `size` evaluations: the most that stay within the
    # budget.
    for _ in range(budget // size - 1):
        if algorithm == "nsga3":
            parents = [random.choice(population) for _ in range(size)]
        else:
            parents = tools.selTournamentDCD(population, size)
        offspring = [creator.Individual(p) for p in parents]
        for a, b in zip(offspring[::2], offspring[1::2]):
            if random.random() <= 0.9:
                tools.cxSimulatedBinaryBounded(a, b, 20.0, evaluate.low, evaluate.up)
            tools.mutPolynomialBounded(a, 20.0, evaluate.low, evaluate.up, 1.0 / n)
            tools.mutPolynomialBounded(b, 20.0, evaluate.low, evaluate.up, 1.0 / n)
        for individual in offspring:
            assess(individual)
        population = select(population + offspring, size)
    evaluate.close()

    feasible = [i for i in population if i.fitness.violation == 0]
    front = tools.sortNondominated(feasible, len(feasible), first_front_only=True)[0] \
        if feasible else []
    with open(output, "w") as out:
        for individual in front:
            out.write(" ".join(repr(v) for v in individual.fitness.values) + " \n")
    print(evaluate.evaluations, "evaluations")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
