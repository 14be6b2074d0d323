"""Single runs: the engine on a Python function (minimize) and on a problem
of the catalogue (run), their result, and what the engine offers."""

import concurrent.futures
import functools
import json
import os
import time
import warnings

import numpy

from . import _choose, _microag, _variables
from ._errors import EvaluationFailed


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
        evaluations: the number of evaluations of the objectives (with
            ``on_failure="retry"``, the evaluations again included).
        configuration: the keyword arguments that repeat the run with the
            seed: ``preset``, every engine parameter, ``same_variables``,
            ``n_obj`` and ``variables``. ``minimize(fun, seed=r.seed, **r.configuration)``
            or ``run(r.problem, seed=r.seed, **r.configuration)``.
        problem: the catalogue's name of the problem, or for a run of
            ``minimize`` the ``name`` it was given (a ``Problem``'s name in a
            study), else None.
        cycles: the cycles run: those configured, or fewer when
            ``callback`` stopped the run.
        preset: the name of the preset applied before the other
            parameters: ``"study"`` (the recommended configuration, the
            default), ``"classic"`` (the engine's built-in configuration) or
            ``"expensive"`` (for a few hundred evaluations of an expensive
            model).
        time: the run's wall-clock time in seconds.
        history: None, or with ``trace`` the archive's quality as the run
            went, as ``microag --trace`` records it: a dict of NumPy arrays
            ``evaluations``, ``cycles``, ``members``, ``hypervolume`` and
            ``igd_plus`` (one entry per record: after the first cycle, after the
            first cycle that reaches each multiple of ``every`` evaluations,
            and at the end), with ``every``, ``reference_point`` and
            ``reference_front`` (a dict naming the problem, its number of
            objectives and the front's points).
        reference_front: the array given to ``minimize(...,
            reference_front=...)``, which ``plot`` draws; else None.
        failed: the number of points whose evaluation failed and that the
            run skipped (``on_failure="skip"`` or ``"retry"``); they never
            entered the archive.
        failed_X: ``numpy.ndarray`` of shape ``(failed, n_var)``, their
            decoded variables, in the order they failed.
        failure_reasons: a list of ``failed`` strings, why each failed (an
            objective that is not a number, the exception's type and text).
        in_region: for a run given ``aim`` or ``aim_point``, how many members
            lie in that region of interest; else None.
        completion_order: with asynchronous micro-populations
            (``asynchronous="on"``), the micro-populations (from 0) whose
            batches completed, in their order, which ``minimize(...,
            replay=...)`` follows to the same archive; else None.
    """

    reference_front = None
    # The names of the variables, objectives and constraints given to
    # ``minimize(..., names=...)`` (a problem file's), else None.
    names = None

    def __init__(self, X, F, CV, seed, evaluations, configuration, problem=None, time=0.0,
                 history=None, cycles=None, preset=None, in_region=None, completion_order=None,
                 failed_X=None, failure_reasons=None):
        self.X = X
        self.failure_reasons = list(failure_reasons or [])
        self.failed = len(self.failure_reasons)
        self.failed_X = (numpy.empty((0, X.shape[1] if X.ndim == 2 else 0)) if failed_X is None
                         else failed_X)
        self.F = F
        self.CV = CV
        self.seed = seed
        self.evaluations = evaluations
        self.configuration = configuration
        self.problem = problem
        self.time = time
        self.history = history
        self.cycles = cycles
        self.preset = preset
        self.in_region = in_region
        self.completion_order = completion_order

    def choose(self, choice, range=None):
        """The indices in ``F`` and ``X`` (from 0, best first) of the members
        that ``choice`` picks, as ``microag.choose(self.F, choice, range)``."""
        return _choose.choose(self.F, choice, range)

    def __repr__(self):
        return (
            f"Result(problem={self.problem!r}, preset={self.preset!r}, seed={self.seed}, "
            f"members={len(self.F)}, "
            f"evaluations={self.evaluations}, "
            + (f"failed={self.failed}, " if self.failed else "")
            + f"time={self.time:.3g})"
        )


def draw_seed():
    """A seed drawn from the operating system's entropy source: an integer
    from 0 to 4294967295, as a run without ``seed`` gets."""
    return int.from_bytes(os.urandom(4), "little")


class _Guarded:
    """``fun`` with the exceptions of the types ``kinds`` taken as a failed
    evaluation: raised again as EvaluationFailed, whose message ("ValueError:
    diverged") the engine records as the reason under ``on_failure="skip"``
    or ``"retry"``. A class, not a closure, so that a process pool can
    pickle it."""

    def __init__(self, fun, kinds):
        self.fun, self.kinds = fun, kinds

    def __call__(self, x):
        try:
            return self.fun(x)
        except self.kinds as error:
            raise EvaluationFailed(f"{type(error).__name__}: {error}") from error


def _failure_kinds(failure_exceptions):
    """The exception types of ``failure_exceptions``, as a tuple."""
    kinds = (failure_exceptions if isinstance(failure_exceptions, tuple)
             else (failure_exceptions,))
    if not kinds or not all(isinstance(k, type) and issubclass(k, BaseException) for k in kinds):
        raise TypeError(f"failure_exceptions must be an exception type or a tuple of them, not "
                        f"{failure_exceptions!r}")
    return kinds


def _points(fun, constraints, X):
    """A chunk's objectives, measures and failures (None for a point
    evaluated), for a pool's workers."""
    results = []
    for x in X:
        try:
            f = fun(x)
        except EvaluationFailed as failure:
            results.append((None, 0, str(failure)))
            continue
        results.append((f, (0 if constraints is None else constraints(x)), None))
    return results


def _workers(pool):
    """The number of workers of a pool: a Dask client's threads over its
    workers, an executor's or a multiprocessing pool's processes or threads;
    None when it says nothing."""
    if hasattr(pool, "nthreads") and callable(pool.nthreads):
        return sum(pool.nthreads().values())
    for attribute in ("_max_workers", "_processes"):
        count = getattr(pool, attribute, None)
        if isinstance(count, int) and count > 0:
            return count
    return None


def _chunks(X, count):
    """The batch's points in `count` chunks of consecutive points, as even as
    may be, none empty."""
    count = max(1, min(count, len(X)))
    size, extra = divmod(len(X), count)
    chunks, start = [], 0
    for k in range(count):
        end = start + size + (1 if k < extra else 0)
        chunks.append(X[start:end])
        start = end
    return chunks


def _asynchronous(parameters):
    """The micro-populations that go on asynchronously: K when the keywords
    ask for asynchronous micro-populations, else 1."""
    if parameters.get("asynchronous") in ("on", True):
        populations = parameters.get("micro_populations", 1)
        return populations if isinstance(populations, int) else 1
    return 1


class _PoolQueue:
    """The batches of asynchronous micro-populations on a pool that takes
    tasks one by one and says when each is done (a ``concurrent.futures``
    executor, a Dask client): ``send`` splits a batch into chunks, as many as
    the pool's workers over the micro-populations, each a task; ``receive``
    gives a batch once its chunks are done, the one asked for or the first
    complete; ``withdraw`` cancels the others. Called with a batch (the
    start's), it evaluates it as the lockstep pool does."""

    def __init__(self, spread, chunk, pool, populations, constraints):
        self._spread, self._chunk, self._pool = spread, chunk, pool
        self._populations, self._constraints = populations, constraints
        self._dask = hasattr(pool, "gather")
        self._workers = None
        self._sent = {}  # the futures of each batch's chunks, in the order sent

    def __call__(self, X):
        return self._spread(X)

    def send(self, tag, X):
        if not self._workers:
            self._workers = _workers(self._pool)
        parts = -(-(self._workers or len(X)) // self._populations)
        submit = (functools.partial(self._pool.submit, pure=False) if self._dask
                  else self._pool.submit)
        self._sent[tag] = [submit(self._chunk, part) for part in _chunks(list(X), parts)]

    def _wait(self, futures):
        if self._dask:
            import distributed
            distributed.wait(futures, return_when="FIRST_COMPLETED")
        else:
            concurrent.futures.wait(futures, return_when=concurrent.futures.FIRST_COMPLETED)

    def receive(self, tag):
        while tag < 0:
            tag = next((k for k, fs in self._sent.items() if all(f.done() for f in fs)), -1)
            if tag < 0:
                self._wait([f for fs in self._sent.values() for f in fs if not f.done()])
        futures = self._sent.pop(tag)
        parts = self._pool.gather(futures) if self._dask else [f.result() for f in futures]
        results = [point for part in parts for point in part]
        # No point fails here: asynchronous batches on a pool run with on_failure="stop".
        F = numpy.array([f for f, _, _ in results], dtype=float)
        CV = None if self._constraints is None else [cv for _, cv, _ in results]
        return tag, F, CV

    def withdraw(self):
        for futures in self._sent.values():
            for f in futures:
                f.cancel()
        self._sent.clear()


def _batches(fun, constraints, vectorized, pool, populations=1, n_obj=0):
    """The callable that evaluates a batch (X, an (n, d) array) into (F, CV),
    or None for the engine's own one-point calls. A pool gets one task per
    chunk of the batch, as many chunks as it has workers, each chunk
    evaluating its points one after another: a task's cost (0.7 ms for a Dask
    future) is paid per worker, not per point."""
    if vectorized:
        if pool is not None:
            raise TypeError("give vectorized=True or a pool, not both")

        def whole(X):
            try:
                F = fun(X)
            except EvaluationFailed as failure:  # the whole batch fails
                return numpy.full((len(X), n_obj), numpy.nan), None, [str(failure)] * len(X)
            return F, (None if constraints is None else constraints(X))

        return whole
    if pool is None:
        return None
    chunk = functools.partial(_points, fun, constraints)
    if hasattr(pool, "gather") and hasattr(pool, "map"):
        # A Dask client: a future per chunk, gathered in the batch's order.
        def mapped(chunks):
            return pool.gather(pool.map(chunk, chunks, pure=False))
    elif hasattr(pool, "map"):
        # concurrent.futures' executors, multiprocessing's pools.
        def mapped(chunks):
            return list(pool.map(chunk, chunks))
    else:
        raise TypeError(f"pool must have a map method (an executor or a Dask client), not "
                        f"{type(pool).__name__}")

    # Asked once a run (a Dask client asks its scheduler), and again while the
    # pool says it has none (a cluster still starting).
    known = []

    def spread(X):
        if not known or not known[0]:
            known[:] = [_workers(pool)]
        workers = known[0] or len(X)
        results = [point for part in mapped(_chunks(list(X), workers)) for point in part]
        failures = [reason for _, _, reason in results]
        nan = [numpy.nan] * n_obj
        F = numpy.array([nan if f is None else f for f, _, _ in results], dtype=float)
        CV = None if constraints is None else [cv for _, cv, _ in results]
        if any(reason is not None for reason in failures):
            return F, CV, failures
        return F, CV

    if populations > 1:
        if hasattr(pool, "submit"):
            return _PoolQueue(spread, chunk, pool, populations, constraints)
        warnings.warn(f"asynchronous: a {type(pool).__name__} has no submit method, so the "
                      "micro-populations' batches are evaluated one at a time, in the order "
                      "they are sent; the run is asynchronous in its order only", stacklevel=3)
    return spread


_DEFAULT_TRACE_EVERY = 1000


def _trace_every(trace, trace_every):
    """The evaluations between two records, 0 for no trace."""
    if trace is None or trace is False:
        return 0
    if isinstance(trace_every, bool) or not isinstance(trace_every, int) or trace_every < 1:
        raise ValueError(f"trace_every must be an integer of at least 1, not {trace_every!r}")
    return trace_every


class State:
    """What ``callback`` is given after each cycle of a run.

    Attributes:
        cycle: the cycles completed.
        cycles: the cycles configured.
        evaluations: the evaluations made so far.
        F: ``numpy.ndarray`` of shape ``(members, n_obj)``, the archive's
            objectives now (a copy).
        X: the archive's decoded variables now (a copy).
    """

    def __init__(self, cycle, cycles, evaluations, F, X):
        self.cycle = cycle
        self.cycles = cycles
        self.evaluations = evaluations
        self.F = F
        self.X = X

    def __repr__(self):
        return (f"State(cycle={self.cycle}, cycles={self.cycles}, "
                f"evaluations={self.evaluations}, members={len(self.F)})")


def _per_cycle(callback):
    """The callback as the engine calls it, with a dict."""
    if callback is None:
        return None
    if not callable(callback):
        raise TypeError(f"callback must be callable, not {type(callback).__name__}")
    return lambda state: callback(State(**state))


def _keep_history(outcome, trace):
    """Writes the trace's CSV when ``trace`` names a file."""
    history = outcome.get("history")
    if history is None:
        return outcome
    text = history.pop("csv")
    if trace is not True:
        with open(trace, "w", newline="") as f:
            f.write(text)
    return outcome


def _saved_seed(resume):
    """The seed of the run whose state ``resume`` holds."""
    path = os.fsdecode(resume)
    with open(path, "rb"):
        pass
    try:
        return json.loads(_microag.saved_identity(path))["seed"]
    except (ValueError, KeyError, TypeError):
        raise ValueError(f"resume: '{path}' is not the state of a run of minimize or "
                         f"run") from None


def _warn_of(outcome):
    """The warnings of a run, as the command line gives them: a failed
    checkpoint, an empty archive, evaluations that were not finite."""
    failure = outcome.pop("checkpoint_failure", "")
    non_finite = outcome.pop("non_finite", 0)
    if failure:
        warnings.warn(failure, RuntimeWarning, stacklevel=4)
    if non_finite:
        warnings.warn(f"seed {outcome['seed']}: {non_finite} of {outcome['evaluations']} "
                      f"evaluations gave objectives that are not finite (NaN or infinite); "
                      f"such points never enter the archive", RuntimeWarning, stacklevel=4)
    if len(outcome["F"]) == 0:
        warnings.warn(f"seed {outcome['seed']}: the final archive is empty: no solution found "
                      f"was feasible with finite objective values", RuntimeWarning,
                      stacklevel=4)
    return outcome


def _timed_run(engine, seed, trace, trace_every, callback, resume, **fields):
    """What minimize and run share around the engine's call: the seed (drawn
    when None, or that of the state resumed), the trace's spacing, the
    callback as the engine calls it, the run's wall-clock time, the trace's
    file and the warnings. ``engine(seed, every, per_cycle)`` makes the
    run; ``fields`` go to the Result. A KeyboardInterrupt that ends the run
    carries the archive reached as ``result``."""
    if seed is None:
        seed = draw_seed() if resume is None else _saved_seed(resume)
    every = _trace_every(trace, trace_every)
    per_cycle = _per_cycle(callback)
    start = time.perf_counter()
    try:
        outcome = engine(seed, every, per_cycle)
    except KeyboardInterrupt as stop:
        reached = stop.__dict__.pop("_microag_result", None)
        if reached is not None:
            reached.pop("checkpoint_failure", None)
            reached.pop("non_finite", None)
            stop.result = Result(**reached, time=time.perf_counter() - start, **fields)
        raise
    elapsed = time.perf_counter() - start
    return Result(**_keep_history(_warn_of(outcome), trace), time=elapsed, **fields)


def minimize(fun, variables, n_obj, constraints=None, seed=None, output=None, vectorized=False,
             pool=None, evaluations=None, callback=None, verbose=False, name=None, trace=None,
             trace_every=_DEFAULT_TRACE_EVERY, reference_front=None, reference_point=None,
             checkpoint=None, checkpoint_every=None, resume=None, names=None, replay=None,
             failure_exceptions=Exception, **parameters):
    """Minimises the objectives of ``fun`` with the micro genetic algorithm.

    Args:
        fun: a callable taking a one-dimensional NumPy array of the decoded
            variables (a new array at each call) and returning the ``n_obj``
            objective values (a sequence or a one-dimensional array of
            numbers), all minimised.
        variables: the decision variables, a sequence of ``(lo, hi,
            precision)``: the bounds and the number of decimal digits kept;
            each gets as many digits as its range and precision need. A
            ``microag.Integer(lo, hi)`` takes every whole value from lo to hi;
            a ``microag.Choice(values)`` one of its values (``fun`` receives
            the value, or for labels the label's index from 0).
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
            archive is written as the ``microag`` program writes it (one line
            per member, its objective values each followed by a blank),
            replaced whole once the run has its result.
        vectorized: True when ``fun`` takes a batch of points, an ``(n, d)``
            array, and returns their objectives, an ``(n, n_obj)`` array
            (and ``constraints``, when given, the batch's constraints: ``n``
            integer measures, or their real-valued constraints as an ``(n,
            k)`` array of g_i values, or ``(n,)`` for one constraint): one
            call per batch of the run (docs/evaluators.md).
        pool: None, or something with a ``map`` method that evaluates a
            batch's points at once: a ``concurrent.futures`` executor (a
            ``ProcessPoolExecutor`` needs ``fun`` and ``constraints`` to be
            picklable, defined at a module's top level) or a Dask
            ``distributed.Client``, which sends them to its cluster. The
            archive is the same as without.
        evaluations: None, or the budget in evaluations in place of
            ``cycles``: the fewest whole cycles whose evaluations reach it, as
            ``microag --evaluations``.
        callback: None, or a callable given a ``State`` after every cycle;
            a true value returned stops the run after that cycle (the result
            is then the archive reached). An exception raised ends the run
            and reaches the caller.
        verbose: True prints the cycle reached, the evaluations and the
            archive's size at most every 2 seconds and at its end.
        name: None, or the problem's name, which the result carries as
            ``problem``.
        trace: None; True to record the archive's hypervolume and IGD+ as
            the run goes into ``Result.history``; or a file name, which also
            gets them as the CSV of ``microag --trace``. A function of one's
            own needs ``reference_front`` for it.
        trace_every: the evaluations between two records of the trace.
        reference_front: for ``trace``, an (n, n_obj) array standing for the
            true Pareto front.
        reference_point: for ``trace``, the hypervolume's reference point;
            None takes the reference front's nadir point moved out by a tenth
            of its extent.
        checkpoint: None, or a file (str or path-like) into which the run's
            whole state is saved, replaced whole: every ``checkpoint_every``
            cycles (without it, after the first cycle a minute after the
            last save), at the end, and when a KeyboardInterrupt comes
            between two cycles.
        checkpoint_every: None, or the cycles between two checkpoints.
        resume: None, or a file that ``checkpoint`` wrote: the run goes on
            from its state, with the same arguments (a ``seed`` left out is
            the state's), to the archive and output file of the run never
            interrupted, byte for byte; a state of other arguments is a
            ValueError naming the first that differs.
        names: None, or the names of the variables, objectives and
            constraints (a dict of lists, as ``Problem.from_file`` gives),
            which the result carries as ``names``.
        replay: None, or with ``asynchronous="on"`` the
            ``completion_order`` of an earlier run of the same arguments:
            the batches are taken in in that order, each waited for in turn,
            to that run's archive, byte for byte (docs/evaluators.md).
        failure_exceptions: with ``on_failure="skip"`` or ``"retry"``, the
            exception types (a type or a tuple) that, raised by ``fun``, fail
            the point: it is recorded (``Result.failed``) and the run goes
            on. An exception of another type ends the run, as with
            ``on_failure="stop"`` (the default) any exception does. A NaN
            objective fails its point too.
        **parameters: the engine's parameters by name (below), applied over
            the preset (``preset="study"``, the recommended configuration,
            unless another is named; ``preset="classic"`` keeps the engine's
            built-in configuration; ``preset="expensive"`` screens children
            by a model of the objectives, for a few hundred evaluations).

    {parameters}

    Returns:
        Result: the archive and how it was made; ``evaluations`` counts the
        points evaluated.

    Raises:
        ConfigurationError: (a ValueError) a value the engine cannot run
            with, naming the parameter.
        TypeError: an unknown keyword or a value of the wrong type, named.
        OSError: the output file could not be created or written.
        RuntimeError: another run is in progress in this process (the
            engine's generators are process-wide).
        DiagnosticStop: (a RuntimeError) the archive's grid counts
            disagreed with its members, which ends the run without a result.
        Any exception raised by ``fun``, ``constraints`` or ``callback``
        ends the run and reaches the caller unchanged; a KeyboardInterrupt
        (Ctrl-C, taken at the end of the cycle in progress) carries the
        archive reached as ``result``. ``output`` is written only by a run
        that ends, so that one that raises leaves the file as it was.
    """
    if name is not None and not isinstance(name, str):
        raise TypeError(f"name must be a str, not {type(name).__name__}")
    kinds = _failure_kinds(failure_exceptions)
    if parameters.get("on_failure", "stop") != "stop":
        fun = _Guarded(fun, kinds)
    batch = _batches(fun, constraints, vectorized, pool, _asynchronous(parameters),
                     n_obj if isinstance(n_obj, (int, numpy.integer)) else 0)

    def engine(seed, every, per_cycle):
        return _microag.minimize(fun, variables, n_obj, constraints, seed, parameters, output,
                                 batch, every, reference_front, reference_point, "", evaluations,
                                 per_cycle, bool(verbose), checkpoint, checkpoint_every, resume,
                                 None if replay is None else [int(k) for k in replay])

    result = _timed_run(engine, seed, trace, trace_every, callback, resume, problem=name)
    if reference_front is not None:
        result.reference_front = numpy.asarray(reference_front, dtype=float)  # for plot(result)
    if names is not None:
        result.names = names
    return result


class AskTell:
    """A run driven from outside, batch by batch, as pymoo's and Optuna's
    ask and tell: ``ask()`` gives the points to evaluate, ``tell(F, CV)``
    their results. The archive is that of ``minimize`` with the same
    variables, seed and parameters.

        run = microag.AskTell(variables=[(-5, 5, 4)], n_obj=2, seed=1, cycles=100)
        while (X := run.ask()) is not None:
            run.tell(numpy.column_stack([X[:, 0] ** 2, (X[:, 0] - 2) ** 2]))
        result = run.result()

    It is the process's run while it exists (the engine's generators are
    process-wide): ``minimize`` and ``run`` raise RuntimeError until it goes.
    ``batch`` names the batch asked, with the run's own identity, and
    ``tell(F, CV, batch=run.batch)`` refuses results of another batch.
    """

    def __init__(self, variables, n_obj, seed=None, **parameters):
        self.seed = draw_seed() if seed is None else seed
        self._run = _microag.AskTell(variables, n_obj, self.seed, parameters)

    def ask(self):
        """The next batch's points, an ``(n, d)`` array of decoded variables
        (the same batch again until it is told), or None once the run is
        over."""
        return self._run.ask()

    @property
    def batch(self):
        """The name of the batch asked and waiting for its results,
        ``"# microag batch N of state ID"``: N the evaluations made before
        it, ID this run's own identity (kept by ``save`` and ``load``), as
        ``microag ask`` heads its points; None when no batch waits asked.
        Give it to ``tell`` with the results to have results of another
        run's or another batch's points refused."""
        return self._run.batch

    def tell(self, F, CV=None, batch=None):
        """The results of the points asked, in their order: ``F`` of shape
        ``(n, n_obj)``, and ``CV`` None (all feasible), their ``n`` integer
        constraint measures, or their real-valued constraints (an ``(n, k)``
        array of g_i values, ``(n,)`` for one), as ``minimize``'s
        ``constraints``. ``batch``, when given, names the batch they answer
        (the ``batch`` property at their ask): results of another run's
        batch, or of a batch told already, are refused. With
        ``on_failure="skip"`` (or ``"retry"``, taken as skip: evaluate again
        before you tell) a row of ``F`` holding a NaN fails its point, which
        the result counts in ``failed``. Raises ValueError
        for a tell without an ask, of another shape or of another batch,
        with nothing changed."""
        self._run.tell(F, CV, batch)

    @property
    def finished(self):
        """Whether the run is over."""
        return self._run.finished

    def result(self):
        """The archive reached, as ``minimize`` gives it."""
        return Result(**self._run.result())

    def _identity(self, state):
        saved = {"seed": self.seed, "configuration": self._run.result()["configuration"]}
        if state is not None:
            saved["state"] = state
        return json.dumps({"microag AskTell": saved}, sort_keys=True, default=_variables.to_json)

    def save(self, path):
        """Saves the run's whole state to the file ``path`` (a str or
        path-like), replaced only once complete, in the checkpoint format of
        ``microag ask``/``tell``: most usefully between an ask and its tell,
        while the points are evaluated elsewhere. ``AskTell.load(path)``
        goes on from it."""
        self._run.save(os.fsdecode(path), self._identity(self._run.state))

    @classmethod
    def load(cls, path):
        """The run saved by ``save``, restored: it waits for the batch it
        waited for, which ``ask()`` gives again and ``tell`` takes without a
        new ask. The run goes on to the archive of the run never saved. As
        with a new ``AskTell``, no other run may exist in the process (let
        the saved one go first). Raises OSError when the file cannot be
        read, ValueError when it is not a saved ``AskTell``."""
        path = os.fsdecode(path)
        with open(path, "rb"):
            pass
        identity = _microag.saved_identity(path)
        try:
            saved = json.loads(identity)["microag AskTell"]
        except (ValueError, KeyError, TypeError):
            raise ValueError(f"state '{path}': not the state of a microag.AskTell run, but of "
                             f"{identity[:60]!r}") from None
        parameters = dict(saved["configuration"])
        # A state saved with a retired keyword at today's behaviour is read as without it.
        retired = {k for k, v in _microag.retired().items() if parameters.get(k) == v}
        for keyword in retired:
            del parameters[keyword]
        variables = [_variables.from_json(v) for v in parameters.pop("variables")]
        run = cls(variables, parameters.pop("n_obj"), saved["seed"], **parameters)
        # A state saved before states had an identity keeps the one drawn now;
        # one saved with retired keywords is checked against its own identity.
        state = saved.get("state")
        run._run.restore(path, identity if retired else run._identity(state), state)
        return run


def run(problem, seed=None, n_obj=None, variables=None, output=None, n_var=None,
        n_position=None, evaluations=None, callback=None, verbose=False, trace=None,
        trace_every=_DEFAULT_TRACE_EVERY, checkpoint=None, checkpoint_every=None, resume=None,
        **parameters):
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
        evaluations: None, or the budget in evaluations in place of
            ``cycles``: the fewest whole cycles whose evaluations reach it, as
            ``microag --evaluations``.
        callback: None, or a callable given a ``State`` after every cycle;
            a true value returned stops the run after that cycle (the result
            is then the archive reached). An exception raised ends the run
            and reaches the caller.
        verbose: True prints the cycle reached, the evaluations and the
            archive's size at most every 2 seconds and at its end.
        trace: None; True to record the archive's hypervolume and IGD+
            against the problem's reference into ``Result.history``; or a
            file name, which also gets them as ``microag --trace`` writes
            them.
        trace_every: the evaluations between two records of the trace.
        checkpoint, checkpoint_every, resume: as ``minimize``'s.
        **parameters: the engine's parameters by name (below), applied over
            the preset (``"study"`` unless another is named).

    {parameters}

    Returns:
        Result: the archive and how it was made, with ``problem`` set.

    Raises:
        ConfigurationError, TypeError, OSError, RuntimeError, DiagnosticStop:
        as ``minimize``. KeyboardInterrupt (Ctrl-C) ends the run at the end of
        the current cycle, with the archive reached as its ``result``.
    """
    def engine(seed, every, per_cycle):
        return _microag.run(problem, seed, parameters, n_obj, variables, output, n_var,
                            n_position, every, evaluations, per_cycle, bool(verbose),
                            checkpoint, checkpoint_every, resume)

    return _timed_run(engine, seed, trace, trace_every, callback, resume)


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
    ``type``, ``default`` (its value under the default preset ``"study"``,
    for a problem of two objectives; for ``preset``, the default preset),
    ``classic`` (its value in the engine's built-in configuration, the
    configuration of the truss2 program, which ``preset="classic"`` keeps)
    and ``description``. Every ``minimize``, ``run`` and ``study`` takes
    them by name."""
    return [
        {"name": name, "type": kind, "default": default, "classic": classic,
         "description": description}
        for name, kind, default, classic, description in _microag.parameters()
    ]


def _parameter_lines():
    lines = ["Engine parameters (defaults of the study preset, the default, for two objectives;"
             " classic: the engine's built-in configuration, preset='classic'):"]
    for p in parameters():
        lines.append(f"        {p['name']} ({p['type']}, default {p['default']!r}, classic"
                     f" {p['classic']!r}): {p['description']}")
    return "\n".join(lines)


minimize.__doc__ = minimize.__doc__.replace("{parameters}", _parameter_lines())
run.__doc__ = run.__doc__.replace("{parameters}", _parameter_lines())
