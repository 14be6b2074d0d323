"""Whole-number and choice variables, and problem files.

``Integer(lo, hi)`` and ``Choice(values)`` go in ``variables=`` beside the
``(lo, hi, precision)`` of real variables. The objective receives an
integer's whole value (as a float), a choice of numbers its value, and a
choice of labels the label's index from 0 (``Choice.labels[int(x[i])]`` is
the label); ``Result.X`` holds the same.

``Problem.from_file(path)`` reads a problem file (docs/problem-files.md).
"""

import math
import os
import shlex
import subprocess
import threading

from . import _microag

_LARGEST_WHOLE = 2 ** 52


class Integer:
    """A variable taking every whole value from ``low`` to ``high``."""

    def __init__(self, low, high):
        for name, value in (("low", low), ("high", high)):
            if isinstance(value, bool) or not isinstance(value, (int, float)) or \
                    not float(value).is_integer() or abs(value) > _LARGEST_WHOLE:
                raise ValueError(f"Integer {name} must be a whole number within 2**52 of 0, "
                                 f"not {value!r}")
        if low > high:
            raise ValueError(f"Integer({low!r}, {high!r}): low must be at most high")
        self.low = int(low)
        self.high = int(high)

    def _microag_variable(self):
        return ("integer", float(self.low), float(self.high))

    def __eq__(self, other):
        return isinstance(other, Integer) and (self.low, self.high) == (other.low, other.high)

    def __hash__(self):
        return hash((Integer, self.low, self.high))

    def __repr__(self):
        return f"Integer({self.low}, {self.high})"


class Choice:
    """A variable taking one of ``values``: numbers, which the objective
    receives, or labels (strings), whose index from 0 it receives."""

    def __init__(self, values):
        if isinstance(values, str):
            raise TypeError("Choice takes a sequence of values, not a str")
        values = list(values)
        if not values:
            raise ValueError("Choice needs one value or more")
        labels = all(isinstance(v, str) for v in values)
        numbers = all(isinstance(v, (int, float)) and not isinstance(v, bool) and
                      math.isfinite(v) for v in values)
        if not (labels or numbers):
            raise ValueError(f"Choice values must be all finite numbers or all labels, not "
                             f"{values!r}")
        if len(set(values)) != len(values):
            raise ValueError(f"Choice values must differ: {values!r}")
        self.values = values
        self.labels = values if labels else None

    def _microag_variable(self):
        if self.labels is not None:
            return ("labels", list(self.labels))
        return ("choice", [float(v) for v in self.values])

    def __eq__(self, other):
        return isinstance(other, Choice) and self.values == other.values

    def __hash__(self):
        return hash((Choice, tuple(self.values)))

    def __repr__(self):
        return f"Choice({self.values!r})"


def read_problem_file(path):
    """The problem file's content, read and checked by the ``microag``
    program's own reader: a dict of ``variables`` (tuples, ``Integer``,
    ``Choice``), ``names`` (of the variables, objectives and constraints) and
    ``command`` (or None). Raises ValueError naming the file and the field at
    fault."""
    read = _microag.read_problem_file(os.fspath(path))
    variables = []
    for v in read["variables"]:
        if v[0] == "integer":
            variables.append(Integer(v[1], v[2]))
        elif v[0] == "choice":
            variables.append(Choice(v[1]))
        else:
            variables.append((v[1], v[2], v[3]))
    return {"variables": variables, "names": read["names"], "command": read["command"]}


class CommandFunction:
    """A problem file's outside program as Python objectives and
    constraints: started once (under ``/bin/sh -c``), a line of variables
    out and a line of ``n_obj`` objectives then ``n_con`` values g back per
    point, as ``microag --evaluator`` speaks to it. Picklable: each process
    starts a program of its own."""

    def __init__(self, command, n_obj, n_con):
        self.command = command
        self.n_obj = n_obj
        self.n_con = n_con
        self._process = None
        self._last = None
        self._lock = threading.Lock()

    def __getstate__(self):
        return {"command": self.command, "n_obj": self.n_obj, "n_con": self.n_con}

    def __setstate__(self, state):
        self.__init__(state["command"], state["n_obj"], state["n_con"])

    def _answer(self, x):
        key = tuple(float(v) for v in x)
        with self._lock:
            if self._last is not None and self._last[0] == key:
                return self._last[1]
            if self._process is None or self._process.poll() is not None:
                self._process = subprocess.Popen(["/bin/sh", "-c", self.command],
                                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                                 text=True, bufsize=1)
            self._process.stdin.write(" ".join(repr(v) for v in key) + "\n")
            self._process.stdin.flush()
            while True:
                line = self._process.stdout.readline()
                if not line:
                    raise RuntimeError(f"command {shlex.quote(self.command)} ended without "
                                       "answering a point")
                if line.strip() and not line.lstrip().startswith("#"):
                    break
            values = [float(v) for v in line.split()]
            if len(values) != self.n_obj + self.n_con:
                raise RuntimeError(f"command {shlex.quote(self.command)} answered "
                                   f"{len(values)} values; a point is answered with "
                                   f"{self.n_obj} objectives and then {self.n_con} constraint "
                                   "values g")
            self._last = (key, values)
            return values

    def __call__(self, x):
        return self._answer(x)[:self.n_obj]

    def constraints(self, x):
        return self._answer(x)[self.n_obj:]

    def close(self):
        if self._process is not None:
            self._process.stdin.close()
            self._process.wait(timeout=5)
            self._process = None

    def __del__(self):
        try:
            if self._process is not None:
                self._process.kill()
                self._process.wait()
        except Exception:
            pass


def to_json(value):
    """An ``Integer`` or a ``Choice`` as a run's identity holds it in JSON
    (``json.dumps``'s ``default``)."""
    if isinstance(value, Integer):
        return {"integer": [value.low, value.high]}
    if isinstance(value, Choice):
        return {"choice": list(value.values)}
    raise TypeError(f"Object of type {type(value).__name__} is not JSON serializable")


def from_json(value):
    """A variable of a run's identity, as ``to_json`` wrote it."""
    if isinstance(value, dict) and "integer" in value:
        return Integer(*value["integer"])
    if isinstance(value, dict) and "choice" in value:
        return Choice(value["choice"])
    return value
