"""What the tests share: the microag program that the build made, and the
catalogue's problems written in Python, operation for operation as the C++
catalogue computes them, so that their runs match bit for bit."""

import math
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def program():
    """Runs the built microag program with the arguments; returns its
    standard output."""
    path = os.environ.get("MICROAG_PROGRAM")
    if not path:
        pytest.skip("MICROAG_PROGRAM does not name the built microag program (ctest sets it)")

    def run_program(*arguments):
        done = subprocess.run([path, *map(str, arguments)], capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        return done.stdout

    return run_program


def zdt1(x):
    """ZDT1 as the catalogue computes it."""
    f1 = x[0]
    total = 0.0
    for v in x[1:]:
        total += v
    g = 1.0 + 9.0 * (total / (len(x) - 1))
    return [f1, g * (1.0 - math.sqrt(f1 / g))]


def binh_korn(x):
    """Binh and Korn's objectives as the catalogue computes them."""
    return [4.0 * x[0] * x[0] + 4.0 * x[1] * x[1],
            (x[0] - 5.0) * (x[0] - 5.0) + (x[1] - 5.0) * (x[1] - 5.0)]


def binh_korn_violations(x):
    """The number of Binh and Korn's constraints that x violates."""
    slacks = (25.0 - (x[0] - 5.0) * (x[0] - 5.0) - x[1] * x[1],
              (x[0] - 8.0) * (x[0] - 8.0) + (x[1] + 3.0) * (x[1] + 3.0) - 7.7)
    return sum(1 for h in slacks if not h >= 0.0)
