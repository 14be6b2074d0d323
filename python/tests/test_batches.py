"""The run's batches from Python: a vectorised objective, a process pool, a
Dask client and ask/tell all give the archive of the one-point calls, bit for
bit."""

import concurrent.futures
import multiprocessing.pool
import re
import time

import numpy
import pytest

import microag
from conftest import binh_korn, binh_korn_violations

BINH = [(0.0, 5.0, 4), (0.0, 3.0, 4)]
RUN = dict(preset="classic", variables=BINH, n_obj=2, seed=11, cycles=150)


def binh_korn_many(X):
    """Binh and Korn's objectives of every row, operation for operation."""
    x0, x1 = X[:, 0], X[:, 1]
    return numpy.column_stack([4.0 * x0 * x0 + 4.0 * x1 * x1,
                               (x0 - 5.0) * (x0 - 5.0) + (x1 - 5.0) * (x1 - 5.0)])


def binh_korn_violations_many(X):
    return [binh_korn_violations(x) for x in X]


@pytest.fixture(scope="module")
def expected():
    return microag.minimize(binh_korn, constraints=binh_korn_violations, **RUN)


def same(r, e):
    assert numpy.array_equal(r.X, e.X, equal_nan=True)
    assert numpy.array_equal(r.F, e.F)
    assert r.evaluations == e.evaluations


def test_a_vectorised_objective_is_called_once_a_batch(expected):
    sizes = []

    def counted(X):
        sizes.append(X.shape)
        return binh_korn_many(X)

    r = microag.minimize(counted, constraints=binh_korn_violations_many, vectorized=True, **RUN)
    same(r, expected)
    assert sizes[0] == (54, 2) and set(sizes[1:]) == {(4, 2)}
    assert len(sizes) == 1 + 150 * 4


def test_lockstep_micro_populations_widen_the_batches_to_the_same_archive():
    run = dict(RUN, micro_populations=3, cycles=50)
    one = microag.minimize(binh_korn, constraints=binh_korn_violations, **run)
    sizes = []

    def counted(X):
        sizes.append(X.shape)
        return binh_korn_many(X)

    many = microag.minimize(counted, constraints=binh_korn_violations_many, vectorized=True, **run)
    same(many, one)
    assert sizes[0] == (54, 2) and set(sizes[1:]) == {(12, 2)}
    assert one.evaluations == 54 + 50 * 4 * 12
    assert one.configuration["micro_populations"] == 3


def test_a_process_pool_and_a_dask_client_give_the_same_archive(expected):
    with concurrent.futures.ProcessPoolExecutor(2) as pool:
        same(microag.minimize(binh_korn, constraints=binh_korn_violations, pool=pool, **RUN),
             expected)
    distributed = pytest.importorskip("distributed")
    with distributed.Client(processes=False, n_workers=2, dashboard_address=None) as client:
        same(microag.minimize(binh_korn, constraints=binh_korn_violations, pool=client, **RUN),
             expected)


class CountingPool(concurrent.futures.ThreadPoolExecutor):
    """A thread pool that records the size of every task it is given."""

    def __init__(self, workers):
        super().__init__(workers)
        self.tasks = []

    def map(self, fn, *iterables):
        chunks = list(iterables[0])
        self.tasks.append([len(c) for c in chunks])
        return super().map(fn, chunks)


@pytest.mark.parametrize("workers", [1, 3, 100])
def test_a_pool_gets_one_task_per_worker_for_a_batch_in_order(expected, workers):
    run = dict(RUN, micro_populations=3, cycles=50)
    one = microag.minimize(binh_korn, constraints=binh_korn_violations, **run)
    with CountingPool(workers) as pool:
        same(microag.minimize(binh_korn, constraints=binh_korn_violations, pool=pool, **run), one)
    # The first batch of 54 points, then the cycles' batches of 12, in even
    # chunks, no more than the workers and none empty.
    for n in (54, 12):
        count = min(workers, n)
        assert [n // count + (k < n % count) for k in range(count)] in pool.tasks
    assert all(len(t) == min(workers, sum(t)) for t in pool.tasks)


def test_a_batch_of_another_shape_or_a_pool_without_map_is_refused():
    with pytest.raises(ValueError, match=r"objectives of shape \(54, 1\) for 54 points of 2 "
                                         r"objectives: the shape must be \(54, 2\)"):
        microag.minimize(lambda X: X[:, :1], vectorized=True, **RUN)
    with pytest.raises(ValueError, match="gave 3 constraint measures for 54 points"):
        microag.minimize(binh_korn_many, constraints=lambda X: [0, 0, 0], vectorized=True, **RUN)
    with pytest.raises(TypeError, match="pool must have a map method"):
        microag.minimize(binh_korn, pool=object(), **RUN)
    with pytest.raises(TypeError, match="not both"):
        microag.minimize(binh_korn, pool=object(), vectorized=True, **RUN)


def binh_korn_slow(x):
    """Binh and Korn's objectives after a wait that varies with the point, so
    that a pool's batches complete out of the order sent."""
    time.sleep(1e-4 * (1 + (int(x[0] * 1000) * 7 + int(x[1] * 1000)) % 9))
    return binh_korn(x)


def test_asynchronous_micro_populations_on_a_pool_replay_to_the_same_archive():
    run = dict(RUN, micro_populations=4, asynchronous="on", cycles=20)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        recorded = microag.minimize(binh_korn_slow, constraints=binh_korn_violations, pool=pool,
                                    **run)
        assert len(recorded.completion_order) == 20 * 4 * 4  # a batch per micro-generation
        again = microag.minimize(binh_korn_slow, constraints=binh_korn_violations, pool=pool,
                                 replay=recorded.completion_order, **run)
    same(again, recorded)
    serial = microag.minimize(binh_korn, constraints=binh_korn_violations,
                              replay=recorded.completion_order, **run)
    same(serial, recorded)
    assert serial.completion_order == recorded.completion_order
    # The serial run takes the batches in the order sent.
    assert microag.minimize(binh_korn, **run).completion_order == [0, 1, 2, 3] * 80
    assert microag.minimize(binh_korn, **RUN).completion_order is None
    with pytest.raises(ValueError, match="replay.*needs asynchronous"):
        microag.minimize(binh_korn, replay=[0, 1], **RUN)
    with pytest.raises(RuntimeError, match="completion 2 of the replayed order"):
        microag.minimize(binh_korn, replay=[0, 5], **run)
    with multiprocessing.pool.ThreadPool(2) as pool:
        with pytest.warns(UserWarning, match="asynchronous: a ThreadPool has no submit method"):
            same(microag.minimize(binh_korn, constraints=binh_korn_violations, pool=pool, **run),
                 microag.minimize(binh_korn, constraints=binh_korn_violations, **run))


def test_ask_and_tell_reach_the_archive_of_minimize(expected):
    run = microag.AskTell(variables=BINH, n_obj=2, seed=11, cycles=150, preset="classic")
    with pytest.raises(ValueError, match="tell without an ask"):
        run.tell(numpy.zeros((4, 2)))
    with pytest.raises(RuntimeError, match="another run is in progress"):
        microag.minimize(binh_korn, **RUN)
    X = run.ask()
    assert X.shape == (54, 2)
    assert numpy.array_equal(run.ask(), X)
    with pytest.raises(ValueError, match=r"shape must be \(54, 2\)"):
        run.tell(numpy.zeros((53, 2)))
    while X is not None:
        run.tell(binh_korn_many(X), binh_korn_violations_many(X))
        X = run.ask()
    assert run.finished
    same(run.result(), expected)
    del run
    microag.minimize(binh_korn, **dict(RUN, cycles=1))  # the process's run is free again


def test_ask_and_tell_saved_between_an_ask_and_its_tell_reach_the_same_archive(expected,
                                                                               tmp_path):
    state = tmp_path / "state"
    run = microag.AskTell(variables=BINH, n_obj=2, seed=11, cycles=150, preset="classic")
    for k in range(200):
        X = run.ask()
        if k in (0, 37, 199):
            run.save(state)
            del run
            run = microag.AskTell.load(state)
            assert numpy.array_equal(run.ask(), X)
            if k == 37:
                run = None
                run = microag.AskTell.load(state)  # told without a new ask
        run.tell(binh_korn_many(X), binh_korn_violations_many(X))
    while (X := run.ask()) is not None:
        run.tell(binh_korn_many(X), binh_korn_violations_many(X))
    same(run.result(), expected)
    run.save(state)
    run = None
    assert microag.AskTell.load(state).finished
    (tmp_path / "other").write_text("microag checkpoint\nnot one\n")
    with pytest.raises(ValueError, match="other"):
        microag.AskTell.load(tmp_path / "other")
    with pytest.raises(FileNotFoundError):
        microag.AskTell.load(tmp_path / "missing")


def test_a_tell_names_its_batch_and_results_of_another_run_or_batch_are_refused(expected,
                                                                                tmp_path):
    run = microag.AskTell(variables=BINH, n_obj=2, seed=11, cycles=150, preset="classic")
    assert run.batch is None
    X = run.ask()
    batch = run.batch
    assert re.fullmatch(r"# microag batch 0 of state [0-9a-f]{16}", batch)
    run.save(tmp_path / "state")
    del run
    twin = microag.AskTell.load(tmp_path / "state")
    assert twin.batch == batch  # the state keeps its identity
    twin.save(tmp_path / "twin")
    del twin
    # Another run of the same options and seed is another state.
    other = microag.AskTell(variables=BINH, n_obj=2, seed=11, cycles=150, preset="classic")
    other.ask()
    assert other.batch != batch
    F, CV = binh_korn_many(X), binh_korn_violations_many(X)
    refusals = [
        (batch, "not of this state"),
        ("# microag batch 0", "names no state"),
        ("# microag batch 0junk", "does not name a batch"),
        ("batch 0", "is not '# microag batch N of state ID'"),
    ]
    for name, message in refusals:
        with pytest.raises(ValueError, match=re.escape(message)):
            other.tell(F, CV, batch=name)
    with pytest.raises(TypeError, match="must be a str"):
        other.tell(F, CV, batch=0)
    del other
    run = microag.AskTell.load(tmp_path / "twin")
    run.tell(F, CV, batch=batch)
    with pytest.raises(ValueError, match="the state has moved on: batch 0 was told already"):
        run.tell(binh_korn_many(run.ask()), batch=batch)
    while (X := run.ask()) is not None:
        run.tell(binh_korn_many(X), binh_korn_violations_many(X), batch=run.batch)
    same(run.result(), expected)


def test_a_state_saved_before_states_had_an_identity_is_read(expected, tmp_path):
    run = microag.AskTell(variables=BINH, n_obj=2, seed=11, cycles=150, preset="classic")
    X = run.ask()
    run._run.save(str(tmp_path / "old"), run._identity(None))  # as saved before
    del run
    run = microag.AskTell.load(tmp_path / "old")
    assert re.fullmatch(r"# microag batch 0 of state [0-9a-f]{16}", run.batch)
    while X is not None:
        run.tell(binh_korn_many(X), binh_korn_violations_many(X))
        X = run.ask()
    same(run.result(), expected)


def binh_korn_g(x):
    """Binh and Korn's constraints g_i(x) <= 0 as reals."""
    return [(x[0] - 5.0) * (x[0] - 5.0) + x[1] * x[1] - 25.0,
            7.7 - (x[0] - 8.0) * (x[0] - 8.0) - (x[1] + 3.0) * (x[1] + 3.0)]


def binh_korn_g_many(X):
    return numpy.array([binh_korn_g(x) for x in X])


def test_real_valued_constraints_give_the_same_archive_and_cv_on_every_path():
    run = dict(RUN, cycles=400, seed=3)
    one = microag.minimize(binh_korn, constraints=binh_korn_g, **run)
    assert one.CV.dtype == numpy.float64 and len(one.F) > 20
    integer = microag.minimize(binh_korn, constraints=binh_korn_violations, **run)
    assert not numpy.array_equal(integer.F, one.F), "the real violations steer the run"
    many = microag.minimize(binh_korn_many, constraints=binh_korn_g_many, vectorized=True, **run)
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        pooled = microag.minimize(binh_korn, constraints=binh_korn_g, pool=pool, **run)
    # One constraint as a float per point, or (n,) floats at once.
    first = microag.minimize(binh_korn, constraints=lambda x: binh_korn_g(x)[0], **run)
    first_many = microag.minimize(binh_korn_many, constraints=lambda X: binh_korn_g_many(X)[:, 0],
                                  vectorized=True, **run)
    same(first_many, first)
    assert first_many.CV.dtype == numpy.float64
    driven = microag.AskTell(**run)
    while (X := driven.ask()) is not None:
        driven.tell(binh_korn_many(X), binh_korn_g_many(X))
    for r in (many, pooled, driven.result()):
        same(r, one)
        assert r.CV.dtype == numpy.float64 and numpy.array_equal(r.CV, one.CV)
    driven = None
    with pytest.raises(TypeError, match="the same kind at every call"):
        microag.minimize(binh_korn_many, vectorized=True, **run,
                         constraints=lambda X: [1] + [[0.0, 0.0]] * (len(X) - 1))
