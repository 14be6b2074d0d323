"""microag.minimize: the engine on Python functions. Written as the catalogue
writes them, they give the catalogue's run bit for bit; an exception from
them ends the run and reaches the caller unchanged, with nothing kept."""

import gc
import sys
import threading
import weakref

import numpy as np
import pytest

import microag
from conftest import binh_korn, binh_korn_violations, zdt1


def test_a_python_zdt1_gives_the_catalogues_run_bit_for_bit(tmp_path):
    alone = microag.run("zdt1", seed=42, cycles=500, output=tmp_path / "run.txt")
    mine = microag.minimize(zdt1, [(0.0, 1.0, 4)] * 30, 2, seed=42, cycles=500,
                            output=tmp_path / "minimize.txt")
    assert np.array_equal(mine.X, alone.X) and np.array_equal(mine.F, alone.F)
    assert (tmp_path / "minimize.txt").read_bytes() == (tmp_path / "run.txt").read_bytes()
    # The study preset: a memory of 100 and one micro-generation of 4 a cycle.
    assert mine.problem is None and mine.evaluations == alone.evaluations == 4 + 100 + 500 * 4
    assert mine.preset == alone.preset == "study"


def test_python_constraints_give_the_catalogues_constrained_run():
    alone = microag.run("binh-korn", seed=8, cycles=400)
    mine = microag.minimize(binh_korn, [(0.0, 5.0, 4), (0.0, 3.0, 4)], 2,
                            constraints=binh_korn_violations, seed=8, cycles=400)
    assert np.array_equal(mine.X, alone.X) and np.array_equal(mine.F, alone.F)
    assert not mine.CV.any()


def binh_korn_g(x):
    return [(x[0] - 5) ** 2 + x[1] ** 2 - 25, 7.7 - (x[0] - 8) ** 2 - (x[1] + 3) ** 2]


def test_real_valued_constraints_keep_the_archive_feasible_and_cv_real():
    r = microag.minimize(binh_korn, [(0.0, 5.0, 4), (0.0, 3.0, 4)], 2, constraints=binh_korn_g,
                         seed=8, cycles=2000)
    assert r.CV.dtype == np.float64 and not r.CV.any() and len(r.F) > 50
    assert all(max(binh_korn_g(x)) <= 0 for x in r.X)
    # One constraint may be a plain float; an array works as a list does.
    one = microag.minimize(binh_korn, [(0.0, 5.0, 4), (0.0, 3.0, 4)], 2, seed=8, cycles=300,
                           constraints=lambda x: float(binh_korn_g(x)[0]))
    assert all(binh_korn_g(x)[0] <= 0 for x in one.X)
    array = microag.minimize(binh_korn, [(0.0, 5.0, 4), (0.0, 3.0, 4)], 2, seed=8, cycles=300,
                             constraints=lambda x: np.array(binh_korn_g(x)))
    listed = microag.minimize(binh_korn, [(0.0, 5.0, 4), (0.0, 3.0, 4)], 2, seed=8, cycles=300,
                              constraints=binh_korn_g)
    assert np.array_equal(array.F, listed.F)


def test_constraints_of_both_kinds_in_one_run_are_a_type_error():
    calls = []

    def mixed(x):
        calls.append(x)
        return 0 if len(calls) == 1 else [0.5]

    with pytest.raises(TypeError, match="same kind at every call"):
        microag.minimize(binh_korn, [(0.0, 5.0, 4), (0.0, 3.0, 4)], 2, constraints=mixed, seed=1,
                         cycles=5)


def test_fun_gets_a_new_array_of_the_decoded_variables_and_may_return_any_sequence():
    seen = []

    def fun(x):
        seen.append(x)
        assert isinstance(x, np.ndarray) and x.dtype == np.float64 and x.shape == (2,)
        return RETURNED[len(seen) % len(RETURNED)](x)

    RETURNED = [lambda x: [x[0], x[1]], lambda x: (x[0], x[1]), lambda x: np.array(x),
                lambda x: [np.float32(x[0]), int(x[1] > 1)]]
    r = microag.minimize(fun, [(-1, 1, 3), (0, 2, 3)], 2, seed=3, cycles=20)
    assert r.evaluations == len(seen) == 4 + 100 + 20 * 4
    assert len({id(x) for x in seen[:10]}) == 10
    assert all(-1 <= x[0] <= 1 and 0 <= x[1] <= 2 for x in seen)


def test_one_objective_and_the_configuration_repeats_the_run():
    first = microag.minimize(lambda x: [abs(x[0] - 0.3)], [(0, 1, 5)], 1, seed=9, cycles=200,
                             archive=10, elitism_period=20)
    assert first.F.shape == (1, 1)  # one objective: a single best
    assert abs(first.X[0, 0] - 0.3) < 1e-3
    again = microag.minimize(lambda x: [abs(x[0] - 0.3)], seed=first.seed, **first.configuration)
    assert np.array_equal(again.X, first.X)


class Raised(Exception):
    pass


@pytest.mark.parametrize("where", ["fun", "constraints"])
@pytest.mark.parametrize("call", [1, 5, 60, 500])
def test_an_exception_from_the_functions_ends_the_run_unchanged_and_nothing_is_kept(where, call):
    arrays = []
    raised = Raised("at call %d" % call)

    def counted(x):
        arrays.append(weakref.ref(x))
        if len(arrays) == call:
            raise raised

    def fun(x):
        if where == "fun":
            counted(x)
        return [x[0], 1 - x[0]]

    def constraints(x):
        if where == "constraints":
            counted(x)
        return 0

    references = sys.getrefcount(fun), sys.getrefcount(constraints)
    with pytest.raises(Raised) as caught:
        microag.minimize(fun, [(0, 1, 4)], 2, constraints=constraints, seed=1, cycles=100)
    assert caught.value is raised
    assert "counted" in str(caught.traceback[-1].name)  # the traceback reaches into fun
    del caught
    raised.__traceback__ = None
    gc.collect()
    assert all(array() is None for array in arrays)
    assert (sys.getrefcount(fun), sys.getrefcount(constraints)) == references
    # The process's run is free again.
    assert len(microag.run("zdt1", seed=1, cycles=5).F) > 0


def test_a_run_started_while_one_runs_is_refused_and_ends_the_outer_run():
    def fun(x):
        microag.run("zdt1", seed=1, cycles=1)
        return [x[0], 1 - x[0]]

    with pytest.raises(RuntimeError, match="another run is in progress in this process"):
        microag.minimize(fun, [(0, 1, 4)], 2, seed=1, cycles=5)


def test_a_run_started_from_another_thread_while_one_runs_is_refused():
    refusals = []

    def from_another_thread():
        try:
            microag.run("zdt1", seed=1, cycles=1)
        except RuntimeError as refusal:
            refusals.append(refusal)

    def fun(x):
        if not refusals:
            other = threading.Thread(target=from_another_thread)
            other.start()
            other.join()
        return [x[0], 1 - x[0]]

    outer = microag.minimize(fun, [(0, 1, 4)], 2, seed=1, cycles=5)
    assert len(refusals) == 1 and "another run is in progress" in str(refusals[0])
    assert np.array_equal(outer.F, microag.minimize(lambda x: [x[0], 1 - x[0]], [(0, 1, 4)], 2,
                                                    seed=1, cycles=5).F)
    assert len(microag.minimize(lambda x: [x[0], 1 - x[0]], [(0, 1, 4)], 2, seed=1,
                                cycles=5).F) > 0


def test_a_trace_of_ones_own_function_needs_a_reference_front():
    def schaffer(x):
        return [x[0] ** 2, (x[0] - 2) ** 2]

    with pytest.raises(ValueError, match="reference_front"):
        microag.minimize(schaffer, [(-5, 5, 4)], 2, seed=1, cycles=50, trace=True)
    t = np.linspace(0, 1, 101)
    front = np.c_[4 * t, (2 - 2 * t) ** 2]
    r = microag.minimize(schaffer, [(-5, 5, 4)], 2, seed=1, cycles=50, trace=True,
                         reference_front=front, reference_point=[5, 5])
    assert r.history["reference_point"] == [5, 5]
    assert r.history["reference_front"] == {"objectives": 2, "points": 101}
    assert r.history["hypervolume"][-1] == pytest.approx(microag.hypervolume(r.F, [5, 5]))
