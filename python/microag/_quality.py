"""Quality indicators of fronts and the catalogue's reference fronts, on
NumPy arrays. A front is an (n, M) array of objective vectors, all
minimised, such as a result's ``F``."""

import numpy as np

from . import _microag


def _front(F):
    F = np.asarray(F, dtype=float)
    return F.reshape(0, 0) if F.size == 0 else F


def reference_front(problem, n_obj=None):
    """The reference front of a problem of the catalogue.

    Returns ``(front, reference_point)``: an (n, M) array sampling the
    problem's Pareto front and the hypervolume's default reference point (the
    front's nadir moved out by a tenth of its extent). ``n_obj`` defaults to
    the problem's own number of objectives. Raises ValueError for an unknown
    problem or a number of objectives it cannot have."""
    if n_obj is None:
        entry = next((p for p in _microag.catalogue() if p["name"] == problem), None)
        n_obj = entry["n_obj"] if entry else 0  # an unknown name is refused below
    front, point, _ = _microag.reference_front(problem, int(n_obj))
    return front, point


def hypervolume(F, reference_point):
    """Exact hypervolume of the front F up to ``reference_point``; points not
    strictly better than it in every objective add nothing, NaN points are
    left out, and an empty front gives 0. Larger is better."""
    return _microag.hypervolume(_front(F), np.asarray(reference_point, dtype=float))


def igd(F, reference_front):
    """Inverted generational distance of F to the reference front: the mean
    distance from each reference point to its nearest point of F (inf for an
    empty F). Smaller is better."""
    return _microag.igd(_front(F), np.asarray(reference_front, dtype=float))


def igd_plus(F, reference_front):
    """IGD+: IGD counting only the objectives in which F's point is worse
    than the reference point. Smaller is better."""
    return _microag.igd_plus(_front(F), np.asarray(reference_front, dtype=float))


def epsilon_additive(F, reference_front):
    """Additive epsilon indicator: the least amount that, taken off every
    objective of F, makes every reference point weakly dominated. Smaller is
    better."""
    return _microag.epsilon_additive(_front(F), np.asarray(reference_front, dtype=float))


def spacing(F):
    """Schott's spacing: the standard deviation of each point's Manhattan
    distance to its nearest neighbour in F (0 for fewer than two points)."""
    return _microag.spacing(_front(F))


def indicators(F, problem, n_obj=None):
    """Every indicator of the front F against the reference front and point
    of a problem of the catalogue, as a dict: hypervolume, igd, igd_plus,
    epsilon_additive and spacing (the values ``microag --indicators``
    prints)."""
    front, point = reference_front(problem, n_obj if n_obj is not None else np.shape(F)[-1])
    return {
        "hypervolume": hypervolume(F, point),
        "igd": igd(F, front),
        "igd_plus": igd_plus(F, front),
        "epsilon_additive": epsilon_additive(F, front),
        "spacing": spacing(F),
    }
