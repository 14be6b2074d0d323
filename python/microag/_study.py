"""Studies: many independent runs (problems x settings x seeds) on a Dask
cluster, gathered into one table."""

import csv
import os
import threading
import uuid
import warnings
from dataclasses import dataclass
from typing import Callable, Optional, Sequence

import numpy as np

from . import _microag
from ._api import catalogue, minimize, run
from ._variables import CommandFunction, read_problem_file

COLUMNS = ("problem", "setting", "seed", "evaluations", "time", "solutions")


@dataclass(frozen=True)
class Problem:
    """A problem written in Python, for ``study``: the arguments of
    ``minimize`` under a name. ``fun`` and ``constraints`` travel to the
    workers, so they must be picklable by Dask (module-level functions,
    lambdas and closures are)."""

    name: str
    fun: Callable
    variables: Sequence
    n_obj: int
    constraints: Optional[Callable] = None
    # For traces (``"trace": True`` in a setting): the front that stands for
    # its true Pareto front, and the hypervolume's reference point (None:
    # the front's nadir point moved out by a tenth of its extent).
    reference_front: Optional[Sequence] = None
    reference_point: Optional[Sequence] = None
    # The names of the variables, objectives and constraints (a problem
    # file's), which ``minimize(..., names=p.names)`` gives its result.
    names: Optional[dict] = None

    @classmethod
    def from_file(cls, path, fun=None, constraints=None, name=None):
        """The problem that a problem file describes (docs/problem-files.md):
        its variables, objectives and constraints with their names. ``fun``
        (and ``constraints``, for a file that names constraints) evaluate it;
        without ``fun``, the file's ``command`` does, as ``microag
        --evaluator`` runs it (one program per process, a line per point).
        ``name`` defaults to the file's name without its extension. Raises
        ValueError naming the file and the field at fault."""
        read = read_problem_file(path)
        names = read["names"]
        n_obj = len(names["objectives"])
        n_con = len(names["constraints"])
        if fun is None:
            if read["command"] is None:
                raise ValueError(f"{os.fspath(path)}: no command: give fun, or the file's "
                                 "command")
            command = CommandFunction(read["command"], n_obj, n_con)
            fun = command
            constraints = command.constraints if n_con else None
        elif n_con and constraints is None:
            raise ValueError(f"{os.fspath(path)}: names {n_con} constraints: give constraints")
        if name is None:
            name = os.path.splitext(os.path.basename(os.fspath(path)))[0]
        return cls(name=name, fun=fun, variables=read["variables"], n_obj=n_obj,
                   constraints=constraints, names=names)


class Study:
    """The outcome of ``study``: one row and one ``Result`` per run, in the
    order problems x settings x seeds.

    Attributes:
        columns: the names of the columns: problem, setting, seed,
            evaluations, time (the run's wall-clock seconds), solutions (the
            archive's size), then one per measure.
        rows: one dict per run, keyed by the columns
            (``pandas.DataFrame(s.rows)`` makes a data frame of them).
        results: the runs' ``Result`` objects, in the order of the rows.
        reference_fronts: the reference fronts that the study's ``Problem``
            objects of one's own give, by name, for ``microag.plot``.
        reference_points: their reference points, by name, where given.
    """

    def __init__(self, columns, rows, results, reference_fronts=None, reference_points=None):
        self.columns = columns
        self.rows = rows
        self.results = results
        self.reference_fronts = dict(reference_fronts or {})
        self.reference_points = dict(reference_points or {})

    def report(self, path, alpha=0.05):
        """Writes the statistics of ``microag-assess`` on the study's runs
        into the file at ``path`` (a str or path-like), replaced whole, in
        the format its name ends in: ``.md`` Markdown, ``.tex`` LaTeX,
        ``.csv``, ``.json``, and the table for any other. Each setting is a
        group, measured on every problem against the problem's reference
        (a catalogue problem's own, or a ``Problem``'s ``reference_front``
        and ``reference_point``): per indicator the median (interquartile
        range) of each setting with the best in bold and the significantly
        worse marked, the Kruskal-Wallis (two settings: rank-sum) test of
        each problem, the Holm-corrected pairwise rank-sum tests with
        Vargha and Delaney's A12, and over two problems or more Friedman's
        test of the mean ranks. The same as ``microag-assess --report path``
        on the runs' result files, grouped by setting.

        Raises:
            ValueError: a problem of one's own without a reference front, a
                setting without runs of every problem, or ``alpha`` not in
                (0, 1).
            OSError: the file could not be written.
        """
        settings = {}
        for row, result in zip(self.rows, self.results):
            label = f"{row['problem']} {row['setting']} seed {row['seed']}"
            runs = settings.setdefault(str(row["setting"]), [])
            runs.append((label, row["problem"], np.asarray(result.F, dtype=float)))
        own = {row["problem"] for row in self.rows} - _catalogue_names()
        missing = sorted(own - set(self.reference_fronts))
        if missing:
            raise ValueError(f"report: problem {missing[0]!r} has no reference front to measure "
                             f"its runs against: give the Problem a reference_front")
        references = {name: (np.asarray(self.reference_fronts[name], dtype=float),
                             None if self.reference_points.get(name) is None
                             else np.asarray(self.reference_points[name], dtype=float))
                      for name in own}
        _microag.write_report(os.fsdecode(path), list(settings.items()), references,
                              float(alpha))

    def to_csv(self, path):
        """Writes the rows as CSV with a header line; numbers read back to
        the same values."""
        with open(path, "w", newline="") as f:
            writer = csv.DictWriter(f, fieldnames=self.columns)
            writer.writeheader()
            writer.writerows(self.rows)

    def __repr__(self):
        return f"Study(runs={len(self.rows)}, columns={self.columns!r})"


# The runs of one worker process go one after another, whatever the worker's
# number of threads: the engine's generators are process-wide.
_one_run_at_a_time = threading.Lock()


def _catalogue_names():
    return {p["name"] for p in catalogue()}


def _name(problem):
    """The problem's name in the table."""
    return problem.name if isinstance(problem, Problem) else problem


def _one_run(problem, setting, parameters, seed, measures):
    """One run of a study, in a worker: its row and its Result. An error
    gets a note naming the run."""
    name = _name(problem)
    try:
        with _one_run_at_a_time:
            if isinstance(problem, Problem):
                result = minimize(problem.fun, problem.variables, problem.n_obj,
                                  problem.constraints, seed=seed, name=problem.name,
                                  reference_front=problem.reference_front,
                                  reference_point=problem.reference_point, **parameters)
            else:
                result = run(problem, seed=seed, **parameters)
        row = {"problem": name, "setting": setting, "seed": result.seed,
               "evaluations": result.evaluations, "time": result.time,
               "solutions": len(result.F)}
    except Exception as error:
        if hasattr(error, "add_note"):  # Python 3.11 and later
            error.add_note(f"in the run of problem {name!r}, setting {setting!r}, seed {seed}")
        raise
    for column, measure in measures.items():
        try:
            row[column] = measure(result)
        except Exception as error:
            raise MeasureError(
                f"measure {column!r} failed on the run of problem {name!r}, setting "
                f"{setting!r}, seed {seed}: {type(error).__name__}: {error}") from error
    return row, result


class MeasureError(RuntimeError):
    """A measure of ``study`` that failed: the message names the run (problem,
    setting, seed) and the measure; the measure's own exception is its
    ``__cause__``."""


def _distinct_seeds(seeds):
    """The seeds without those whose generator stream an earlier one has,
    each skipped one said in a warning, as ``microag --runs`` does."""
    streams = {}
    kept = []
    for seed in seeds:
        stream = _microag.generator_stream(seed)
        if stream in streams:
            warnings.warn(f"seed {seed} skipped: it gives the generator stream of seed "
                          f"{streams[stream]} (the generators take a single-precision seed)",
                          stacklevel=3)
            continue
        streams[stream] = seed
        kept.append(seed)
    return kept


def _labelled(settings):
    """The settings as (label, keyword arguments) pairs."""
    if hasattr(settings, "items"):
        return list(settings.items())
    return list(enumerate(settings))


def _check(problems, measures):
    """Refuses, before any run, a problem that is not one and a measure that
    would overwrite a column."""
    names = {p["name"] for p in catalogue()}
    for problem in problems:
        if not isinstance(problem, Problem) and problem not in names:
            raise ValueError(f"problems: {problem!r} is neither a Problem nor a problem of the "
                             f"catalogue ({', '.join(sorted(names))})")
    for column in measures:
        if column in COLUMNS:
            raise ValueError(f"measures: {column!r} is already a column of the table")


def study(problems, settings, seeds, client=None, output=None, measures=None):
    """Runs every problem with every setting and every seed, each run a task
    of its own on a Dask cluster, and gathers one row per run.

    Runs share nothing: each is a task that runs in a worker process, one at
    a time per process (the engine's generators are process-wide), and its
    archive is the one the same run gives alone (``run`` or ``minimize``
    with that seed).

    Args:
        problems: names of the catalogue's problems (``"zdt1"``) and
            ``Problem`` objects.
        settings: the settings to compare, a dict from a label to the keyword
            arguments of a run (engine parameters such as ``cycles``; for a
            catalogue problem also ``n_obj`` and ``variables``), or a
            sequence of such dicts, labelled by their index.
        seeds: the seeds (integers from 0 to 4294967295), the same for every
            problem and setting. A seed whose generator stream an earlier
            seed has (the generators take a single-precision seed, so
            1700001030 and 1700003053 give the same run) is skipped, with a
            warning, as ``microag --runs`` skips it.
        client: a ``dask.distributed.Client``; None starts a ``LocalCluster``
            of worker processes (``processes=True``, one thread each, as many
            as the machine has processors but no more than the runs) for the
            study and closes it afterwards.
        output: None, or a file name to which the table is written as CSV.
        measures: None, or a dict from a column name to a callable that takes
            a run's ``Result`` and returns a value for the row, computed in
            the worker (an indicator of the front, say).

    Returns:
        Study: the rows, their columns and every run's ``Result``.

    Raises:
        ValueError: an unknown problem name or a measure named as a column.
        The first run that fails raises its exception, with a note naming
        its problem, setting and seed. MeasureError: a measure that raised,
        naming the measure and the run; the measure's exception is its
        cause.
    """
    problems = list(problems)
    labelled = _labelled(settings)
    seeds = _distinct_seeds(list(seeds))
    measures = dict(measures or {})
    _check(problems, measures)
    runs = [(problem, label, parameters, seed)
            for problem in problems for label, parameters in labelled for seed in seeds]
    if client is None:
        from dask.distributed import Client, LocalCluster

        # No more worker processes than runs.
        workers = max(1, min(os.cpu_count() or 1, len(runs)))
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True) as cluster, \
                Client(cluster) as own:
            gathered = _gather(own, runs, measures)
    else:
        gathered = _gather(client, runs, measures)
    own_fronts = {p.name: np.asarray(p.reference_front, dtype=float) for p in problems
                  if isinstance(p, Problem) and p.reference_front is not None}
    own_points = {p.name: np.asarray(p.reference_point, dtype=float) for p in problems
                  if isinstance(p, Problem) and p.reference_point is not None}
    outcome = Study(list(COLUMNS) + list(measures), [row for row, _ in gathered],
                    [result for _, result in gathered], own_fronts, own_points)
    if output is not None:
        outcome.to_csv(output)
    return outcome


def _gather(client, runs, measures):
    """Submits every run as a task of its own and waits for their (row,
    Result) pairs, in the order of the runs."""
    futures = []
    for problem, label, parameters, seed in runs:
        key = f"microag-run-{_name(problem)}-{label}-{seed}-{uuid.uuid4().hex}"
        futures.append(client.submit(_one_run, problem, label, dict(parameters), seed, measures,
                                     key=key, pure=False))
    return client.gather(futures)
