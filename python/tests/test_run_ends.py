"""How a run ends: its output file written whole or not at all, a
KeyboardInterrupt that carries the archive reached, checkpoints that a run
resumes from to the uninterrupted archive byte for byte, the warnings of a
run that found nothing, and the progress lines."""

import os
import signal
import subprocess
import sys
import threading
import time
import warnings

import numpy as np
import pytest

import microag
from conftest import zdt1

ZDT1 = [(0.0, 1.0, 4)] * 6


def schaffer(x):
    return [x[0] ** 2, (x[0] - 2) ** 2]


def same(r, e):
    assert np.array_equal(r.X, e.X) and np.array_equal(r.F, e.F)
    assert (r.evaluations, r.cycles) == (e.evaluations, e.cycles)


def failing_after(calls, fun, error=RuntimeError):
    """fun, raising `error` at its `calls`-th call."""
    count = [0]

    def counted(x):
        count[0] += 1
        if count[0] == calls:
            raise error("stopped")
        return fun(x)

    return counted


def test_a_failed_run_leaves_an_existing_output_file_as_it_was(tmp_path):
    kept = tmp_path / "keep.txt"
    kept.write_text("an earlier archive\n")
    with pytest.raises(RuntimeError):
        microag.minimize(failing_after(300, schaffer), [(-5, 5, 4)], 2, seed=1, cycles=100,
                         output=kept)
    assert kept.read_text() == "an earlier archive\n"
    assert sorted(os.listdir(tmp_path)) == ["keep.txt"]


def test_an_output_file_beyond_the_file_size_limit_is_an_error_and_the_old_one_stays(tmp_path):
    kept = tmp_path / "pyf.csv"
    kept.write_text("an earlier archive\n")
    script = ("import resource, microag\n"
              "resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))\n"
              "microag.run('zdt1', seed=1, cycles=3000, archive=500, output='pyf.csv')\n")
    package = os.path.dirname(os.path.dirname(microag.__file__))
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(
        [package] + os.environ.get("PYTHONPATH", "").split(os.pathsep)))
    done = subprocess.run([sys.executable, "-c", script], cwd=tmp_path, capture_output=True,
                          text=True, env=environment)
    assert done.returncode == 1 and "OSError: [Errno 27] File too large: 'pyf.csv'" in done.stderr
    assert kept.read_text() == "an earlier archive\n"
    assert sorted(os.listdir(tmp_path)) == ["pyf.csv"]


def interrupt_at(cycle):
    def callback(state):
        if state.cycle == cycle:
            raise KeyboardInterrupt

    return callback


def test_a_keyboard_interrupt_carries_the_archive_reached():
    whole = microag.run("zdt1", seed=2, cycles=40)
    with pytest.raises(KeyboardInterrupt) as caught:
        microag.run("zdt1", seed=2, cycles=100, callback=interrupt_at(40))
    same(caught.value.result, whole)
    assert caught.value.result.problem == "zdt1"

    # Raised by fun in the middle of a cycle: the archive as it was then.
    with pytest.raises(KeyboardInterrupt) as caught:
        microag.minimize(failing_after(501, zdt1, KeyboardInterrupt), ZDT1, 2, seed=2,
                         cycles=100)
    reached = caught.value.result
    assert reached.evaluations == 500 and 0 < len(reached.F) and reached.cycles < 100
    assert reached.configuration["cycles"] == 100


def test_ctrl_c_during_a_catalogue_run_ends_it_with_the_archive_reached():
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt) as caught:
            microag.run("zdt1", seed=2, cycles=10 ** 8)
    finally:
        timer.cancel()
    assert 0 < caught.value.result.cycles < 10 ** 8 and len(caught.value.result.F) > 0


@pytest.mark.parametrize("how", ["callback", "fun"])
def test_a_run_resumed_from_its_checkpoint_ends_as_the_uninterrupted_run(tmp_path, how):
    whole = microag.minimize(zdt1, ZDT1, 2, seed=4, cycles=120, output=tmp_path / "whole.txt")
    state = tmp_path / "state"
    if how == "callback":
        # Stopped between two cycles: the state is saved there.
        stop = dict(callback=interrupt_at(53), fun=zdt1)
    else:
        # Stopped in a cycle: the state of the last checkpoint, after cycle 50.
        stop = dict(fun=failing_after(whole.evaluations * 53 // 120, zdt1, KeyboardInterrupt))
    with pytest.raises(KeyboardInterrupt):
        microag.minimize(variables=ZDT1, n_obj=2, seed=4, cycles=120, checkpoint=state,
                         checkpoint_every=10, output=tmp_path / "resumed.txt", **stop)
    assert not (tmp_path / "resumed.txt").exists()
    resumed = microag.minimize(zdt1, ZDT1, 2, cycles=120, resume=state,
                               output=tmp_path / "resumed.txt")
    same(resumed, whole)
    assert resumed.seed == 4  # the state's, when none is given
    assert (tmp_path / "resumed.txt").read_bytes() == (tmp_path / "whole.txt").read_bytes()


def test_a_catalogue_run_checkpointed_by_time_resumes_from_its_last_state(tmp_path):
    whole = microag.run("zdt1", seed=6, cycles=300, output=tmp_path / "whole.txt")
    state = tmp_path / "state"
    with pytest.raises(KeyboardInterrupt):
        microag.run("zdt1", seed=6, cycles=300, checkpoint=state, callback=interrupt_at(111))
    resumed = microag.run("zdt1", seed=6, cycles=300, resume=state, checkpoint=state,
                          output=tmp_path / "resumed.txt")
    same(resumed, whole)
    assert (tmp_path / "resumed.txt").read_bytes() == (tmp_path / "whole.txt").read_bytes()
    # The finished run's state is saved too: resuming it changes nothing.
    same(microag.run("zdt1", seed=6, cycles=300, resume=state), whole)


def test_a_state_is_resumed_only_by_a_run_of_the_same_arguments(tmp_path):
    state = tmp_path / "state"
    microag.run("zdt1", seed=6, cycles=30, checkpoint=state)
    for call, differs in (
            (lambda: microag.run("zdt1", seed=6, cycles=31, resume=state), "cycles = 30 there, 31"),
            (lambda: microag.run("zdt1", seed=7, cycles=30, resume=state), "seed = 6 there, 7"),
            (lambda: microag.run("zdt2", seed=6, cycles=30, resume=state),
             "problem = 'zdt1' there, 'zdt2'"),
            (lambda: microag.minimize(zdt1, ZDT1, 2, seed=6, cycles=30, resume=state),
             "problem = 'zdt1' there, 'minimize'")):
        with pytest.raises(ValueError) as caught:
            call()
        assert str(caught.value) == (f"resume: '{state}' was saved by a run of other "
                                     f"arguments: {differs} here")
    (tmp_path / "junk").write_text("not a state\n")
    with pytest.raises(ValueError, match="resume"):
        microag.run("zdt1", cycles=30, resume=tmp_path / "junk")
    with pytest.raises(FileNotFoundError):
        microag.run("zdt1", cycles=30, resume=tmp_path / "missing")
    with pytest.raises(microag.ConfigurationError, match="checkpoint_every .*needs checkpoint"):
        microag.run("zdt1", cycles=30, checkpoint_every=5)
    with pytest.raises(microag.ConfigurationError, match="checkpoint_every"):
        microag.run("zdt1", cycles=30, checkpoint=state, checkpoint_every=0)
    with pytest.raises(FileNotFoundError):
        microag.run("zdt1", cycles=30, checkpoint=tmp_path / "missing" / "state")
    with pytest.raises(ValueError, match="trace"):
        microag.run("zdt1", seed=6, cycles=30, resume=state, trace=True)


def messages(call):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = call()
    return result, [str(w.message) for w in caught]


def test_an_empty_archive_and_non_finite_objectives_are_warned_of():
    result, said = messages(lambda: microag.minimize(lambda x: [float("nan"), 1.0], [(0, 1, 4)],
                                                     2, seed=1, cycles=10))
    assert len(result.F) == 0 and said == [
        f"seed 1: {result.evaluations} of {result.evaluations} evaluations gave objectives that "
        "are not finite (NaN or infinite); such points never enter the archive",
        "seed 1: the final archive is empty: no solution found was feasible with finite "
        "objective values"]

    def sometimes(X):
        F = np.column_stack([X[:, 0], 1 - X[:, 0]])
        F[X[:, 0] > 0.9] = np.inf
        return F

    result, said = messages(lambda: microag.minimize(sometimes, [(0, 1, 4)], 2, seed=1,
                                                     cycles=50, vectorized=True))
    assert len(result.F) > 0 and len(said) == 1 and "evaluations gave objectives" in said[0]
    # Nothing infeasible or not finite: nothing said.
    assert messages(lambda: microag.run("zdt1", seed=1, cycles=10))[1] == []


def test_verbose_prints_at_most_every_two_seconds_and_at_the_end(capsys):
    start = time.monotonic()
    microag.run("zdt1", seed=5, cycles=10, verbose=True, callback=lambda s: time.sleep(0.45))
    elapsed = time.monotonic() - start
    lines = capsys.readouterr().out.splitlines()
    assert lines[-1].startswith("microag: cycle 10 of 10 - ")
    assert 2 <= len(lines) <= 1 + elapsed / 2
