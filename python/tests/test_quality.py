"""The quality indicators and reference fronts on NumPy arrays: closed forms,
the defined answers at the edges, and agreement with the values that
``microag --indicators`` writes for the same run."""

import json

import numpy as np
import pytest

import microag


def test_hypervolume_of_boxes_and_of_points_that_add_nothing():
    assert microag.hypervolume([[1.0, 1.0]], [2.0, 3.0]) == pytest.approx(2.0)
    # Two boxes overlapping in [1, 2] x [1, 2]: 2 + 2 - 1.
    assert microag.hypervolume([[0.0, 1.0], [1.0, 0.0]], [2.0, 2.0]) == pytest.approx(3.0)
    # A point on the reference point's boundary, or beyond it, adds nothing.
    assert microag.hypervolume([[2.0, 0.0], [3.0, 3.0]], [2.0, 2.0]) == 0.0
    assert microag.hypervolume(np.empty((0, 2)), [2.0, 2.0]) == 0.0


def test_distances_to_a_reference_front():
    reference = [[0.0, 1.0], [1.0, 0.0]]
    assert microag.igd(reference, reference) == 0.0
    assert microag.igd([[0.0, 1.0]], reference) == pytest.approx(np.sqrt(2.0) / 2.0)
    assert microag.igd_plus([[0.5, 0.5]], reference) == pytest.approx(0.5)
    assert microag.epsilon_additive([[0.5, 1.5]], reference) == pytest.approx(1.5)
    assert microag.spacing([[0.0, 2.0], [1.0, 1.0], [2.0, 0.0]]) == 0.0
    assert microag.igd(np.empty((0, 2)), reference) == np.inf


def test_reference_fronts_of_the_catalogue():
    front, point = microag.reference_front("zdt1")
    assert front.shape[1] == 2 and len(front) > 100
    np.testing.assert_allclose(front[:, 1], 1.0 - np.sqrt(front[:, 0]), atol=1e-12)
    np.testing.assert_allclose(point, [1.1, 1.1])
    front3, _ = microag.reference_front("dtlz2", 3)
    np.testing.assert_allclose(np.sum(front3**2, axis=1), 1.0)
    with pytest.raises(ValueError):
        microag.reference_front("zdt5")
    with pytest.raises(ValueError):
        microag.hypervolume([[1.0, 1.0, 1.0]], [2.0, 2.0])


def test_indicators_agree_with_the_programs(tmp_path, program):
    result = tmp_path / "kursawe.json"
    program("--problem", "kursawe", "--seed", "5", "--cycles", "300", "--quiet", "--indicators",
            "--format", "json", result)
    written = json.loads(result.read_text())
    F = np.array([m["objectives"] for m in written["members"]])
    ours = microag.indicators(F, "kursawe")
    names = {"hypervolume": "hypervolume", "igd": "igd", "igd_plus": "igd+",
             "epsilon_additive": "epsilon+", "spacing": "spacing"}
    for key, name in names.items():
        assert ours[key] == written["indicators"][name], key
