"""Single runs: the engine on a Python function (minimize) and on a problem
of the catalogue (run), their result, and what the engine offers."""

import os
import time

from . import _microag


class Result:
    """The outcome of one run: the final Pareto archive and how it was made.

    Attributes:
        X: ``numpy.ndarray`` of shape ``(members, n_var)``, the decoded
            variables of each archive member, in archive order (NaN for a
            variable whose bounds and precision give it no digit).
        F: ``numpy.ndarray`` of shape ``(members, n_obj)``, their objective
            values, all minimised.
        CV: ``numpy.ndarray``, shape ``(members,)``, their constraint
            violations: integers for constraints given as an integer
            measure, reals (the sum of max(0, g_i)) for real-valued ones.
            The archive admits only feasible solutions, so every entry is 0;
            a run that found no feasible solution has an empty archive.
        seed: the seed of the run (0 to 4294967295); the same seed and
            configuration give the same archive, bit for bit.
        evaluations: the number of evaluations of the objectives.
        configuration: the keyword arguments that repeat the run with the
            seed: ``preset``, every engine parameter, ``same_variables``,
            ``n_obj`` and ``variables``. ``minimize(fun, seed=r.seed, **r.configuration)``
            or ``run(r.problem, seed=r.seed, **r.configuration)``.
        problem: the catalogue's name of the problem, or None for a run of
            ``minimize``.
        preset: the name of the preset applied before the other
            parameters: ``"study"`` (the recommended configuration, the
            default) or ``"classic"`` (the engine's built-in configuration).
        time: the run's wall-clock time in seconds.
    """

    def __init__(self, X, F, CV, seed, evaluations, configuration, problem=None, time=0.0,
                 preset=None):
        self.X = X
        self.F = F
        self.CV = CV
        self.seed = seed
        self.evaluations = evaluations
        self.configuration = configuration
        self.problem = problem
        self.time = time
        self.preset = preset

    def __repr__(self):
        return (
            f"Result(problem={self.problem!r}, preset={self.preset!r}, seed={self.seed}, "
            f"members={len(self.F)}, "
            f"evaluations={self.evaluations}, time={self.time:.3g})"
        )


def draw_seed():
    """A seed drawn from the operating system's entropy source: an integer
    from 0 to 4294967295, as a run without ``seed`` gets."""
    return int.from_bytes(os.urandom(4), "little")


def minimize(fun, variables, n_obj, constraints=None, seed=None, output=None, **parameters):
    """Minimises the objectives of ``fun`` with the micro genetic algorithm.

    Args:
        fun: a callable taking a one-dimensional NumPy array of the decoded
            variables (a new array at each call) and returning the ``n_obj``
            objective values (a sequence or a one-dimensional array of
            numbers), all minimised.
        variables: the decision variables, a sequence of ``(lo, hi,
            precision)``: the bounds and the number of decimal digits kept;
            each gets as many digits as its range and precision need.
        n_obj: the number of objectives.
        constraints: None, or a callable taking the decoded variables and
            returning either the values g_i(x) of real-valued constraints
            g_i(x) <= 0 (a float, or a sequence or one-dimensional array of
            numbers; the violation is the sum of max(0, g_i), a NaN counting
            as infinite), or an integer constraint measure: 0 when nothing is
            violated, larger when worse (say, the number of violated
            constraints; True counts as 1). It returns the same kind at every
            call and depends on the variables alone: the engine calls it once
            per evaluation, right after ``fun``, and compares the
            violations, the smaller dominating (real ones to single
            precision). Only feasible solutions enter the archive.
        seed: the run's seed, an integer from 0 to 4294967295; None draws one
            from the operating system's entropy (see ``Result.seed``).
        output: None, or a file name (str or path-like) to which the final
            archive is written as the ``microag`` program writes it: one line
            per member, its objective values each followed by a blank.
        **parameters: the engine's parameters by name (below), applied over
            the preset (``preset="study"``, the recommended configuration,
            unless another is named; ``preset="classic"`` keeps the engine's
            built-in configuration).

    {parameters}

    Returns:
        Result: the archive and how it was made; ``evaluations`` counts the
        calls of ``fun``.

    Raises:
        ConfigurationError: (a ValueError) a value the engine cannot run
            with, naming the parameter.
        TypeError: an unknown keyword or a value of the wrong type, named.
        OSError: the output file could not be created or written.
        RuntimeError: another run is in progress in this process (the
            engine's generators are process-wide).
        DiagnosticStop: (a RuntimeError) the archive's grid counts
            disagreed with its members, which ends the run without a result.
        Any exception raised by ``fun`` or ``constraints`` ends the run and
        reaches the caller unchanged.
    """
    seed = draw_seed() if seed is None else seed
    start = time.perf_counter()
    outcome = _microag.minimize(fun, variables, n_obj, constraints, seed, parameters, output)
    return Result(**outcome, time=time.perf_counter() - start)


def run(problem, seed=None, n_obj=None, variables=None, output=None, n_var=None,
        n_position=None, **parameters):
    """One run of a problem of the catalogue (see ``catalogue()``).

    With the same seed and parameters its archive is that of
    ``microag --problem NAME --seed SEED`` with the same options: the output
    file is byte for byte the program's.

    Args:
        problem: the problem's name, such as ``"zdt1"``.
        seed: the run's seed, an integer from 0 to 4294967295; None draws one
            from the operating system's entropy.
        n_obj: the number of objectives, for a problem that can scale it
            (``dtlz2``); None keeps the problem's own.
        variables: None for the problem's own variables, or a sequence of
            ``(lo, hi, precision)`` replacing them (no fewer than the problem
            needs).
        n_var: the number of the problem's own variables, for a ZDT, DTLZ or
            WFG problem (``microag --variable-count``); None keeps its
            default. DTLZ's n is M + k - 1, WFG's k + l.
        n_position: WFG's position-related variables k
            (``microag --position-count``): a multiple of M - 1, fewer than
            the variables; None is 4 (2 (M - 1) past 3 objectives). Without
            n_var the variables are then k + 20.
        output: None, or a file name for the final archive, in the
            ``microag`` program's format.
        **parameters: the engine's parameters by name (below), applied over
            the preset (``"study"`` unless another is named).

    {parameters}

    Returns:
        Result: the archive and how it was made, with ``problem`` set.

    Raises:
        ConfigurationError, TypeError, OSError, RuntimeError, DiagnosticStop:
        as ``minimize``. KeyboardInterrupt (Ctrl-C) ends the run at the end of
        the current cycle.
    """
    seed = draw_seed() if seed is None else seed
    start = time.perf_counter()
    outcome = _microag.run(problem, seed, parameters, n_obj, variables, output, n_var, n_position)
    return Result(**outcome, time=time.perf_counter() - start)


def catalogue():
    """The problems of the catalogue, each a dict: ``name``, ``description``
    (its source and the shape of its front), ``n_obj``,
    ``scalable_objectives`` (whether ``n_obj`` may be changed),
    ``scalable_variables`` (whether ``n_var`` may be given), ``n_position``
    (WFG's default position-related variables, else None),
    ``constraints`` (their number) and ``variables`` (the default ``(lo, hi,
    precision)`` list)."""
    return _microag.catalogue()


def parameters():
    """The engine's parameters, each a dict: ``name`` (the keyword),
    ``type``, ``default`` (for an engine parameter, its value in the built-in
    configuration of the truss2 program, which ``preset="classic"`` keeps and
    the default preset ``"study"`` changes for some; for ``preset``, the
    default preset) and ``description``. Every ``minimize``, ``run`` and ``study`` takes them
    by name."""
    return [
        {"name": name, "type": kind, "default": default, "description": description}
        for name, kind, default, description in _microag.parameters()
    ]


def _parameter_lines():
    lines = ["Engine parameters:"]
    for p in parameters():
        lines.append(f"        {p['name']} ({p['type']}, default {p['default']!r}): {p['description']}")
    return "\n".join(lines)


minimize.__doc__ = minimize.__doc__.replace("{parameters}", _parameter_lines())
run.__doc__ = run.__doc__.replace("{parameters}", _parameter_lines())
