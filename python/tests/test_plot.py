"""microag.plot with matplotlib, and the attainment surfaces it draws."""

import numpy as np
import pytest

import microag


def test_the_attainment_surface_of_a_study_worked_out_by_hand():
    fronts = [np.array([[1, 3], [2, 2], [3, 1]]), np.array([[1.5, 2.5], [2.5, 0.5]]),
              np.array([[0.5, 4]])]
    assert microag.attainment_surface(fronts, 2).tolist() == [
        [1, 4], [1.5, 3], [2, 2.5], [2.5, 2], [3, 1]]
    assert microag.attainment_surface(fronts, 3).tolist() == [[1.5, 4]]
    with pytest.raises(ValueError, match="1 to 3"):
        microag.attainment_surface(fronts, 4)


def test_a_result_and_a_study_are_drawn(tmp_path):
    pytest.importorskip("matplotlib")
    r = microag.run("zdt1", seed=2, cycles=200, trace=True, trace_every=500)
    figure = microag.plot(r, tmp_path / "run.png")
    assert len(figure.axes) == 3 and (tmp_path / "run.png").stat().st_size > 1000
    own = microag.minimize(lambda x: [x[0] ** 2, (x[0] - 2) ** 2], [(-5, 5, 3)], 2, seed=1,
                           cycles=50, name="schaffer")
    assert len(microag.plot(own).axes) == 1

    s = microag.Study(["problem", "setting", "seed"],
                      [{"problem": "zdt1", "setting": "a", "seed": 2},
                       {"problem": "dtlz2", "setting": "a", "seed": 2}],
                      [r, microag.run("dtlz2", seed=2, cycles=50)])
    figure = microag.plot(s, tmp_path / "study.svg")
    assert len(figure.axes) == 6 and (tmp_path / "study.svg").read_text().startswith("<?xml")
    # dtlz2's row: the members' distances to its reference front, on a log
    # scale; the traced IGD+, above 0 throughout, on a log scale too.
    assert figure.axes[3].get_xscale() == "log" and figure.axes[2].get_yscale() == "log"

    # A Problem of one's own: its reference front is drawn under the fronts.
    t = np.linspace(0, 2, 21)
    s = microag.Study(["problem", "setting", "seed"],
                      [{"problem": "schaffer", "setting": "a", "seed": 1}], [own],
                      {"schaffer": np.c_[t ** 2, (t - 2) ** 2]})
    labels = [line.get_label() for line in microag.plot(s).axes[0].lines]
    assert labels[0] == "reference front"
    with pytest.raises(TypeError, match="a Result or a Study, not list"):
        microag.plot([r])


def test_a_picture_says_what_a_reader_needs_and_keeps_its_keys_off_the_curves():
    pytest.importorskip("matplotlib")
    t = np.linspace(0, 2, 21)
    front = np.c_[t ** 2, (t - 2) ** 2]
    own = microag.minimize(lambda x: [x[0] ** 2, (x[0] - 2) ** 2], [(-5, 5, 3)], 2, seed=1,
                           cycles=50, trace=True, reference_front=front)
    figure = microag.plot(own)
    # The front the run was given is drawn under its archive; the title names
    # the setting.
    reference = [line for line in figure.axes[0].lines if line.get_label() == "reference front"]
    assert len(reference) == 1 and sorted(reference[0].get_xdata()) == sorted(front[:, 0])
    assert any("preset study" in text.get_text() for text in figure.texts)
    # The hypervolume from 0; every key below its axes.
    assert figure.axes[1].get_ylim()[0] == 0
    for ax in figure.axes:
        assert ax.get_legend() is not None and ax.get_legend().get_bbox_to_anchor().y1 < \
            ax.get_window_extent().y0

    # A run none of whose members dominates the reference point: a note says
    # why its hypervolume is 0; a run whose hypervolume is not 0 gets none.
    classic = microag.run("zdt1", seed=1, preset="classic", cycles=100, trace=True)
    assert classic.history["hypervolume"][-1] == 0
    notes = [text.get_text() for text in microag.plot(classic).axes[1].texts]
    assert notes == ["hypervolume 0: no member dominates\nthe reference point (1.1, 1.1)"]
    assert len(microag.plot(own).axes[1].texts) == 0
