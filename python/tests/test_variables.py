"""Whole-number and choice variables in Python, and problem files: every
value reachable and no other, the configuration that repeats the run, and a
problem file read as the microag program reads it, names and all."""

import json
import sys

import numpy as np
import pytest

import microag


@pytest.mark.parametrize("preset", ["classic", "study"])
def test_integers_and_choices_take_every_value_and_no_other(preset):
    seen = {0: set(), 1: set(), 2: set()}

    def fun(x):
        for i in seen:
            seen[i].add(float(x[i]))
        return [x[0] + x[3], 101 - x[0] + x[1] + x[2]]

    variables = [microag.Integer(1, 100), microag.Choice(["a", "b", "c"]),
                 microag.Choice([2, 4.5, 8]), (0.0, 1.0, 3)]
    r = microag.minimize(fun, variables, 2, seed=9, evaluations=20000, preset=preset)
    assert seen[0] == set(range(1, 101))
    assert seen[1] == {0.0, 1.0, 2.0}  # a label's index
    assert seen[2] == {2.0, 4.5, 8.0}
    assert np.all(r.X[:, 0] == np.round(r.X[:, 0])) and set(r.X[:, 2]) <= {2.0, 4.5, 8.0}
    assert r.configuration["variables"][:3] == variables[:3]
    again = microag.minimize(fun, seed=9, **r.configuration)
    assert np.array_equal(again.X, r.X)


@pytest.mark.parametrize("make, message", [
    (lambda: microag.Integer(5, 1), "at most"),
    (lambda: microag.Integer(1.5, 3), "whole number"),
    (lambda: microag.Choice([]), "one value or more"),
    (lambda: microag.Choice(["a", 1]), "all finite numbers or all labels"),
    (lambda: microag.Choice(["a", "a"]), "must differ"),
])
def test_variables_that_cannot_be_are_refused(make, message):
    with pytest.raises(ValueError, match=message):
        make()


MODEL = {
    "variables": [
        {"name": "width", "low": 0, "high": 1, "precision": 4},
        {"name": "bolts", "type": "integer", "low": 1, "high": 20},
        {"name": "steel", "type": "choice", "values": ["S235", "S355"]},
    ],
    "objectives": ["mass", "cost"],
    "constraints": ["stress"],
}
SIMULATOR = ("import sys\n"
             "for line in sys.stdin:\n"
             "    w, b, s = map(float, line.split())\n"
             "    print(w + b, 3 - w + s, 0.2 - w, flush=True)\n")


def test_a_problem_file_gives_the_programs_run_with_its_names(tmp_path, program):
    (tmp_path / "sim.py").write_text(SIMULATOR)
    command = f"{sys.executable} {tmp_path / 'sim.py'}"
    (tmp_path / "model.json").write_text(json.dumps(dict(MODEL, command=command)))
    p = microag.Problem.from_file(tmp_path / "model.json")
    assert p.name == "model" and p.n_obj == 2
    assert p.names["variables"] == ["width", "bolts", "steel"]
    r = microag.minimize(p.fun, p.variables, p.n_obj, p.constraints, seed=3, cycles=100,
                         names=p.names)
    assert r.names == p.names and np.all(r.X[:, 0] >= 0.2)
    program("--problem-file", tmp_path / "model.json", "--cycles", "100", "--seed", "3",
            tmp_path / "run.csv")
    rows = (tmp_path / "run.csv").read_text().splitlines()
    assert rows[0] == "mass,cost,width,bolts,steel,constraint"
    steel = {"S235": 0.0, "S355": 1.0}
    from_program = [[float(v) for v in row.split(",")[2:4]] + [steel[row.split(",")[4]]]
                    for row in rows[1:]]
    assert np.array_equal(np.array(from_program), r.X)


@pytest.mark.parametrize("change, field", [
    ({"variables": []}, "variables"),
    ({"objectives": []}, "objectives"),
    ({"colour": 1}, "colour"),
    ({"variables": [{"low": 0, "high": 1}]}, r"variables\[0\].precision"),
    ({"variables": [{"type": "integer", "low": 0, "high": 1.5}]}, r"variables\[0\].low"),
    ({"variables": [{"name": "mass", "low": 0, "high": 1, "precision": 2}]}, "the name 'mass'"),
])
def test_a_malformed_problem_file_is_refused_naming_the_field(tmp_path, change, field):
    (tmp_path / "bad.json").write_text(json.dumps(dict(MODEL, **change)))
    with pytest.raises(ValueError, match="bad.json: " + field):
        microag.Problem.from_file(tmp_path / "bad.json", fun=lambda x: [0, 0],
                                  constraints=lambda x: [0])


def test_checkpoints_and_saved_ask_tell_runs_keep_the_variables(tmp_path):
    variables = [microag.Integer(1, 100), microag.Choice(["a", "b"]), (0.0, 1.0, 3)]

    def fun(x):
        return [x[0] + x[2], 101 - x[0] + x[1]]

    whole = microag.minimize(fun, variables, 2, seed=4, cycles=60)
    microag.minimize(fun, variables, 2, seed=4, cycles=60, checkpoint=tmp_path / "state",
                     checkpoint_every=20)
    resumed = microag.minimize(fun, variables, 2, cycles=60, resume=tmp_path / "state")
    assert np.array_equal(resumed.X, whole.X)
    asked = microag.AskTell(variables, 2, seed=4, cycles=5)
    X = asked.ask()
    asked.save(tmp_path / "asked")
    del asked
    loaded = microag.AskTell.load(tmp_path / "asked")
    assert np.array_equal(loaded.ask(), X)
    assert loaded.result().configuration["variables"][:2] == variables[:2]
