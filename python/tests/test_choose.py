"""Choosing members: the C++ choices on a run's archive and on the result
files the microag program writes for the same run, which must give the same
members; the normalisation given two ways; the refusals."""

import numpy as np
import pytest

import microag

CHOICES = ["knee", "tradeoff:3", "asf:0.5,0.5", "asf:1,1@0.1,0.1", "pseudo:0.7,0.3",
           "min f1, f2<=0.3", "f1<=0.1"]


def test_a_run_and_its_files_give_the_same_members(program, tmp_path):
    r = microag.run("zdt1", seed=1)
    files = {form: tmp_path / f"zdt1.{form}" for form in ("csv", "json", "txt")}
    for path in files.values():
        program("--problem", "zdt1", "--seed", "1", "--quiet", path)
    loaded = {form: microag.load(path) for form, path in files.items()}
    for choice in CHOICES:
        chosen = r.choose(choice)
        assert len(chosen) > 0, choice
        for form, f in loaded.items():
            # The files hold the archive in its order, every member feasible.
            np.testing.assert_array_equal(f.places[f.choose(choice)], chosen, err_msg=form)
    knee = r.F[r.choose("knee")[0]]
    assert knee[0] == pytest.approx(0.25, abs=0.02)
    compromise = r.F[r.choose("asf:0.5,0.5")[0]]
    np.testing.assert_allclose(compromise, [0.382, 0.382], atol=0.01)
    bounded = r.F[r.choose("min f1, f2<=0.3")[0]]
    assert bounded[0] == r.F[r.F[:, 1] <= 0.3, 0].min()
    np.testing.assert_array_equal(loaded["csv"].X, r.X)
    assert loaded["csv"].variable_names[:2] == ["x1", "x2"]
    assert loaded["txt"].X.shape == (len(r.F), 0)


def test_normalisation_given_as_bounds_and_the_refusals():
    F = np.array([[0.0, 1.0], [0.4, 0.4], [1.0, 0.0], [0.2, 0.9]])
    assert list(microag.choose(F, "knee")) == [1]
    by_text = microag.choose(F, "asf:0.9,0.1", range="0,0:2,1")
    by_pair = microag.choose(F, "asf:0.9,0.1", range=([0, 0], [2, 1]))
    np.testing.assert_array_equal(by_text, by_pair)
    assert list(microag.choose(F, "f1>=5")) == []
    for choice, range_ in [("kne", None), ("asf:1,1,1", None), ("knee", "0,0:1")]:
        with pytest.raises(ValueError):
            microag.choose(F, choice, range=range_)
    with pytest.raises(RuntimeError, match="no-such-file"):
        microag.load("no-such-file.csv")


def test_the_picture_marks_each_choice(tmp_path):
    pytest.importorskip("matplotlib")
    r = microag.run("zdt1", seed=1, cycles=300)
    figure = microag.plot(r, tmp_path / "chosen.png", choose=["knee", "asf:0.5,0.5"])
    labels = [text.get_text() for text in figure.axes[0].get_legend().get_texts()]
    assert labels[-2:] == ["knee", "asf:0.5,0.5"]
    knee = figure.axes[0].collections[-2].get_offsets()
    np.testing.assert_array_equal(knee, r.F[r.choose("knee")])
    three = microag.run("dtlz2", seed=1, cycles=100, n_obj=3)
    lines = microag.plot(three, choose="knee").axes[0].get_lines()
    np.testing.assert_array_equal(lines[-2].get_ydata(), three.F[three.choose("knee")[0]])
    with pytest.raises(TypeError, match="choose"):
        microag.plot(microag.Study(["seed"], [{"seed": 1}], [r]), choose="knee")
