"""Whole-number and choice variables, and problem files.

``Integer(lo, hi)`` and ``Choice(values)`` go in ``variables=`` beside the
``(lo, hi, precision)`` of real variables. The objective receives an
integer's whole value (as a float), a choice of numbers its value, and a
choice of labels the label's index from 0 (``Choice.labels[int(x[i])]`` is
the label); ``Result.X`` holds the same.

``Problem.from_file(path)`` reads a problem file (docs/problem-files.md).
"""

import json
import math
import os
import shlex
import subprocess
import threading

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


def _refuse(path, field, reason):
    raise ValueError(f"{path}: {field}: {reason}")


def _name(path, field, value):
    if not isinstance(value, str) or not value or any(c in value for c in ',"') or \
            any(ord(c) < 0x20 for c in value):
        _refuse(path, field, "must be a name, a string that is not empty, without comma, "
                             "quote or control character")
    return value


def _variable(path, field, v):
    if not isinstance(v, dict):
        _refuse(path, field, "must be an object")
    kind = v.get("type", "real")
    if kind not in ("real", "integer", "choice"):
        _refuse(path, field + ".type", 'must be "real", "integer" or "choice"')
    keys = {"name", "type"} | ({"values"} if kind == "choice" else {"low", "high"}) | \
        ({"precision"} if kind == "real" else set())
    for key in v:
        if key not in keys:
            _refuse(path, f"{field}.{key}", f"unknown key for a variable of type {kind}")
    for key in sorted(keys - {"name", "type"}):
        if key not in v:
            _refuse(path, f"{field}.{key}", "is missing")
    if kind == "choice":
        try:
            return Choice(v["values"])
        except (TypeError, ValueError) as error:
            _refuse(path, field + ".values", str(error))
    for key in ("low", "high"):
        if isinstance(v[key], bool) or not isinstance(v[key], (int, float)):
            _refuse(path, f"{field}.{key}", "must be a number")
    if kind == "integer":
        try:
            return Integer(v["low"], v["high"])
        except ValueError as error:
            _refuse(path, field + ".low", str(error))
    precision = v["precision"]
    if isinstance(precision, bool) or not isinstance(precision, int) or precision < 0:
        _refuse(path, field + ".precision",
                "must be the decimal digits of precision, an integer 0 or more")
    return (float(v["low"]), float(v["high"]), precision)


def read_problem_file(path):
    """The problem file's content, checked as the ``microag`` program checks
    it: a dict of ``variables`` (tuples, ``Integer``, ``Choice``), ``names``
    (of the variables, objectives and constraints) and ``command`` (or None).
    Raises ValueError naming the file and the field at fault."""
    path = os.fspath(path)
    with open(path, encoding="utf-8") as f:
        try:
            d = json.load(f)
        except json.JSONDecodeError as error:
            raise ValueError(f"{path}: not valid JSON: {error}") from None
    if not isinstance(d, dict):
        _refuse(path, "the document", "must be an object of keys: variables, objectives, "
                                      "constraints, command")
    for key in d:
        if key not in ("variables", "objectives", "constraints", "command"):
            _refuse(path, key, "unknown key; a problem file has variables, objectives, "
                               "constraints and command")
    for key in ("variables", "objectives"):
        if key not in d:
            _refuse(path, key, "is missing")
    if not isinstance(d["variables"], list) or not d["variables"]:
        _refuse(path, "variables", "must be a list of one variable or more")
    variables = []
    names = {"variables": [], "objectives": [], "constraints": []}
    for i, v in enumerate(d["variables"]):
        field = f"variables[{i}]"
        variables.append(_variable(path, field, v))
        names["variables"].append(_name(path, field + ".name", v["name"]) if "name" in v
                                  else f"x{i + 1}")
    for key, fewest in (("objectives", 1), ("constraints", 0)):
        listed = d.get(key, [])
        if not isinstance(listed, list) or len(listed) < fewest:
            _refuse(path, key, "must be a list of names" + (", one at least" if fewest else ""))
        names[key] = [_name(path, f"{key}[{i}]", n) for i, n in enumerate(listed)]
    seen = set()
    for name in names["variables"] + names["objectives"] + names["constraints"] + ["constraint"]:
        if name in seen:
            _refuse(path, f"the name '{name}'", "names two things; each name must be one thing's")
        seen.add(name)
    command = d.get("command")
    if command is not None and (not isinstance(command, str) or not command.strip()):
        _refuse(path, "command", "must be the outside program's command, a string that is not "
                                 "blank")
    return {"variables": variables, "names": names, "command": command}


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
