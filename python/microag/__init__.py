"""microag: multi-objective optimisation with a micro genetic algorithm.

A micro-population of four individuals evolves a few generations at a time
and is refilled from a population memory; a bounded Pareto archive, kept
diverse by an adaptive grid, collects the non-dominated solutions. Every
objective is minimised, and a run is repeated exactly by its seed.

    import microag
    r = microag.minimize(lambda x: [x[0] ** 2, (x[0] - 2) ** 2],
                         variables=[(-5, 5, 4)], n_obj=2, seed=1, cycles=500)
    r.X, r.F          # the archive's variables and objectives

- ``minimize``: the engine on objectives written in Python; variables real
  ``(lo, hi, precision)``, whole (``Integer(lo, hi)``) or a choice
  (``Choice([...])``); ``Problem.from_file`` reads a problem file.
- ``AskTell``: a run driven from outside, batch by batch.
- ``run``: a problem of the catalogue (``catalogue()``), the same archive as
  the ``microag`` program's.
- ``study``: problems x settings x seeds on a Dask cluster, one row per run.
- ``plot``: a result or a study drawn with matplotlib (fronts, traces,
  attainment surfaces).
- ``parameters()``: the engine's parameters, by the names the functions take.
- ``hypervolume``, ``igd``, ``igd_plus``, ``epsilon_additive``, ``spacing``,
  ``indicators`` and ``reference_front``: the quality of a front (an (n, M)
  array such as a result's ``F``) against the catalogue's reference fronts.
- ``choose`` (and ``Result.choose``): the members a decision picks (knee,
  compromise, pseudo-weights, bounds); ``load``: a result file as a Result.

The engine's generators are process-wide: one run at a time in a process
(a second one raises RuntimeError); ``study`` spreads runs over processes.
"""

from . import _microag
from ._choose import choose, load
from ._api import AskTell, Result, State, catalogue, draw_seed, minimize, parameters, run
from ._errors import ConfigurationError, DiagnosticStop
from ._quality import (
    epsilon_additive,
    hypervolume,
    igd,
    igd_plus,
    indicators,
    reference_front,
    spacing,
)
from ._plot import attainment_surface, plot
from ._study import MeasureError, Problem, Study, study
from ._variables import Choice, Integer

__version__ = _microag.__version__

__all__ = [
    "Choice",
    "ConfigurationError",
    "Integer",
    "DiagnosticStop",
    "MeasureError",
    "Problem",
    "Result",
    "State",
    "Study",
    "attainment_surface",
    "catalogue",
    "choose",
    "draw_seed",
    "epsilon_additive",
    "hypervolume",
    "igd",
    "igd_plus",
    "indicators",
    "load",
    "minimize",
    "parameters",
    "plot",
    "reference_front",
    "run",
    "spacing",
    "study",
]
