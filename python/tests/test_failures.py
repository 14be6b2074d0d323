"""Evaluations that fail: with on_failure="skip" a point whose objective
raises one of the exception types named (or gives NaN) is recorded and the
run goes on; another exception, or any with the default "stop", ends it."""

import concurrent.futures
import zlib

import numpy
import pytest

import microag

VARIABLES = [(-5, 5, 4)] * 2


def failing(x):
    """About 5 % of the points, by a hash of their variables."""
    return zlib.crc32(numpy.asarray(x, dtype=float).tobytes()) % 20 == 0


def sound(x):
    return [x[0] ** 2 + x[1] ** 2, (x[0] - 2) ** 2 + x[1] ** 2]


def objectives(x):
    if failing(x):
        raise ValueError("diverged")
    return sound(x)


def test_a_raising_objective_finishes_with_skip_and_its_failures_counted():
    r = microag.minimize(objectives, VARIABLES, 2, seed=3, cycles=100, on_failure="skip",
                         failure_exceptions=(ValueError,))
    assert 0.02 < r.failed / r.evaluations < 0.2
    assert r.failed_X.shape == (r.failed, 2) and len(r.failure_reasons) == r.failed
    assert all(failing(x) for x in r.failed_X)
    assert set(r.failure_reasons) == {"ValueError: diverged"}
    assert not any(failing(x) for x in r.X) and len(r.X) > 0
    assert f"failed={r.failed}" in repr(r)
    # The archive depends on the seed and the failing points alone, whatever
    # evaluates them: a pool's chunks, or NaN in place of the exception.
    with concurrent.futures.ThreadPoolExecutor(3) as pool:
        pooled = microag.minimize(objectives, VARIABLES, 2, seed=3, cycles=100,
                                  on_failure="skip", pool=pool)
    assert numpy.array_equal(pooled.F, r.F) and numpy.array_equal(pooled.failed_X, r.failed_X)
    assert pooled.failure_reasons == r.failure_reasons

    def nan(x):
        return [numpy.nan, 0.0] if failing(x) else objectives(x)

    by_nan = microag.minimize(nan, VARIABLES, 2, seed=3, cycles=100, on_failure="skip")
    assert numpy.array_equal(by_nan.F, r.F) and by_nan.failed == r.failed
    assert by_nan.failure_reasons[0] == "objective 1 is not a number"


def test_retry_evaluates_again_and_stop_or_another_type_ends_the_run():
    nothing_fails = microag.minimize(sound, VARIABLES, 2, seed=4, cycles=60)
    seen = set()

    def busy_once(x):
        if failing(x) and x.tobytes() not in seen:
            seen.add(x.tobytes())
            raise ValueError("busy")
        return sound(x)

    retried = microag.minimize(busy_once, VARIABLES, 2, seed=4, cycles=60, on_failure="retry",
                               retries=1)
    assert retried.failed == 0 and numpy.array_equal(retried.F, nothing_fails.F)
    with pytest.raises(ValueError, match="diverged"):
        microag.minimize(objectives, VARIABLES, 2, seed=4, cycles=60)
    with pytest.raises(ValueError, match="diverged"):
        microag.minimize(objectives, VARIABLES, 2, seed=4, cycles=60, on_failure="skip",
                         failure_exceptions=KeyError)
    with pytest.raises(TypeError, match="failure_exceptions"):
        microag.minimize(objectives, VARIABLES, 2, seed=4, cycles=60, failure_exceptions="oops")


def test_ask_and_tell_take_nan_for_a_failed_point():
    run = microag.AskTell(VARIABLES, 2, seed=5, cycles=20, on_failure="skip")
    while (X := run.ask()) is not None:
        F = numpy.array([[numpy.nan, numpy.nan] if failing(x) else sound(x) for x in X])
        run.tell(F)
    result = run.result()
    assert result.failed > 0 and all(failing(x) for x in result.failed_X)
