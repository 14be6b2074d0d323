"""microag.study on a Dask LocalCluster of worker processes: every run's
archive is the same run's made alone, and the table holds one row per run."""

import csv
import os
import subprocess

import cloudpickle
import numpy as np
import pytest
from dask.distributed import Client, LocalCluster

import conftest
import microag

# The Python problems travel to the workers by value: there the tests'
# modules cannot be imported.
cloudpickle.register_pickle_by_value(conftest)

PROBLEMS = [
    "zdt1",
    "binh-korn",
    microag.Problem("python-binh-korn", conftest.binh_korn, [(0.0, 5.0, 4), (0.0, 3.0, 4)], 2,
                    conftest.binh_korn_violations),
]
SETTINGS = {"short": {"cycles": 40}, "wide": {"cycles": 30, "population": 6, "archive": 20}}
SEEDS = [1, 4294967295]


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as c:
        yield c


def alone(problem, parameters, seed):
    if isinstance(problem, microag.Problem):
        return microag.minimize(problem.fun, problem.variables, problem.n_obj,
                                problem.constraints, seed=seed, **parameters)
    return microag.run(problem, seed=seed, **parameters)


def test_every_run_of_the_study_is_the_same_run_made_alone(client, tmp_path):
    output = tmp_path / "study.csv"
    s = microag.study(PROBLEMS, SETTINGS, SEEDS, client=client, output=output,
                      measures={"pid": lambda r: os.getpid(), "best_f1": lambda r: r.F[:, 0].min()})
    assert s.columns == ["problem", "setting", "seed", "evaluations", "time", "solutions", "pid",
                         "best_f1"]
    expected = [(p, label, seed) for p in PROBLEMS for label in SETTINGS for seed in SEEDS]
    assert len(s.rows) == len(s.results) == len(expected) == 12
    for row, result, (problem, label, seed) in zip(s.rows, s.results, expected):
        same = alone(problem, SETTINGS[label], seed)
        assert np.array_equal(result.X, same.X) and np.array_equal(result.F, same.F), row
        name = problem.name if isinstance(problem, microag.Problem) else problem
        assert (row["problem"], row["setting"], row["seed"]) == (name, label, seed)
        assert row["evaluations"] == same.evaluations and row["solutions"] == len(same.F)
        assert row["time"] > 0 and row["best_f1"] == same.F[:, 0].min()
    # Each run ran in a worker process, not in this one.
    workers = set(client.run(os.getpid).values())
    assert {row["pid"] for row in s.rows} <= workers and os.getpid() not in workers

    with open(output, newline="") as f:
        table = list(csv.DictReader(f))
    assert [list(r) for r in table] == [s.columns] * len(s.rows)
    for read, row in zip(table, s.rows):
        assert read["problem"] == row["problem"] and int(read["seed"]) == row["seed"]
        assert float(read["time"]) == row["time"] and float(read["best_f1"]) == row["best_f1"]


def test_a_failed_run_reaches_the_caller_naming_its_run(client):
    with pytest.raises(microag.ConfigurationError) as caught:
        microag.study(["zdt1"], [{"cycles": 5}, {"population": 3}], [7], client=client)
    assert caught.value.parameter == "population"
    assert "in the run of problem 'zdt1', setting 1, seed 7" in caught.value.__notes__


def test_refusals_before_any_run():
    with pytest.raises(ValueError, match="'zdt5' is neither a Problem nor a problem of the"):
        microag.study(["zdt5"], [{}], [1])
    with pytest.raises(ValueError, match="'seed' is already a column"):
        microag.study(["zdt1"], [{}], [1], measures={"seed": len})


def test_without_a_client_the_study_starts_and_closes_a_cluster_of_its_own(tmp_path):
    s = microag.study(["zdt1"], [{"cycles": 10}], [3, 4], output=tmp_path / "s.csv")
    assert [(r["setting"], r["seed"]) for r in s.rows] == [(0, 3), (0, 4)]
    assert np.array_equal(s.results[1].F, microag.run("zdt1", seed=4, cycles=10).F)


def test_colliding_seeds_are_skipped_and_problems_and_measures_are_named(client):
    front = [[0.0, 50.0], [136.0, 4.0]]  # for microag.plot, which the study keeps
    own = microag.Problem("python-binh-korn", conftest.binh_korn,
                          [(0.0, 5.0, 4), (0.0, 3.0, 4)], 2, reference_front=front)
    # 1700003053 gives the generator stream of 1700001030.
    with pytest.warns(UserWarning, match="seed 1700003053 skipped: .* seed 1700001030"):
        s = microag.study([own], {"short": {"cycles": 5}}, [1700001030, 1700003053, 8],
                          client=client)
    assert [row["seed"] for row in s.rows] == [1700001030, 8]
    assert {r.problem for r in s.results} == {"python-binh-korn"}
    assert s.reference_fronts["python-binh-korn"].tolist() == front

    # The README's measure on a problem of one's own, for which the catalogue has no
    # reference front.
    with pytest.raises(microag.MeasureError) as caught:
        microag.study([own], {"short": {"cycles": 5}}, [3], client=client,
                      measures={"hv": lambda r: microag.indicators(r.F, r.problem)["hypervolume"]})
    message = str(caught.value)
    assert ("measure 'hv' failed on the run of problem 'python-binh-korn', setting 'short', "
            "seed 3") in message, message
    assert "unknown problem 'python-binh-korn'" in message, message


def test_the_report_has_microag_assess_statistics_of_the_same_runs(client, tmp_path):
    program = os.environ.get("MICROAG_PROGRAM")
    if not program:
        pytest.skip("MICROAG_PROGRAM does not name the built microag program (ctest sets it)")
    assess = os.path.join(os.path.dirname(program), "microag-assess")
    settings = {"short": {"cycles": 20}, "long": {"cycles": 60}, "small": {"archive": 10}}
    seeds = [1, 2, 3, 4]
    s = microag.study(["zdt1", "zdt2"], settings, seeds, client=client)
    groups = []
    for label, parameters in settings.items():
        folder = tmp_path / label
        folder.mkdir()
        for problem in ("zdt1", "zdt2"):
            for seed in seeds:
                options = [x for k, v in parameters.items() for x in (f"--{k}", str(v))]
                subprocess.run([program, "--problem", problem, "--seed", str(seed), "--quiet",
                                *options, folder / f"{problem}-{seed}.json"], check=True)
        groups += ["--group", label, str(folder)]
    for extension in ("md", "tex"):
        subprocess.run([assess, *groups, "--report", tmp_path / f"assess.{extension}"],
                       check=True, capture_output=True)
        s.report(tmp_path / f"study.{extension}")
        expected = (tmp_path / f"assess.{extension}").read_text()
        assert (tmp_path / f"study.{extension}").read_text() == expected
    assert "Friedman" in expected or "friedman" in expected.lower()
    with pytest.raises(FileNotFoundError):
        s.report(tmp_path / "missing" / "tables.md")

    own = microag.study([PROBLEMS[2]], settings, seeds[:2], client=client)
    with pytest.raises(ValueError, match="'python-binh-korn' has no reference front"):
        own.report(tmp_path / "own.md")
