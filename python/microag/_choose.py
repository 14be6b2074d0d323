"""Choosing members of a front for a decision, and loading result files.

The choices are the C++ ones (``microag/indicators/choice.hpp``), and the
files are read by microag-assess's reader, so that a file gives the same
members here as ``microag-assess --choose``.
"""

import numpy

from . import _microag


def _range_text(range):
    if range is None:
        return ""
    if isinstance(range, str):
        return range
    low, high = range
    return ",".join(repr(float(v)) for v in low) + ":" + ",".join(repr(float(v)) for v in high)


def choose(F, choice, range=None):
    """The indices (from 0, best first) of the rows of ``F`` that ``choice`` picks.

    ``choice`` is a text as ``microag-assess --choose`` reads it: ``"knee"``,
    ``"tradeoff"`` or ``"tradeoff:K"``, ``"asf:w1,...,wM"`` (with
    ``"@z1,...,zM"`` for a reference point), ``"pseudo:w1,...,wM"``,
    ``"min fJ, fK<=v, ..."`` or ``"fK<=v, ..."``. The objectives are normalised
    by the front's ideal and nadir points, or by ``range``: a pair
    ``(low, high)`` of sequences, or the text ``"l1,...:h1,..."``.
    docs/choosing.md defines each choice. Raises ``ValueError`` for a choice
    or range that cannot be read.
    """
    F = numpy.asarray(F, dtype=float)
    if F.ndim != 2:
        raise ValueError("F must be an (n, M) array of objective vectors")
    return numpy.asarray(_microag.choose(F, choice, _range_text(range)), dtype=numpy.intp)


def load(path):
    """Reads a result file of microag (text, CSV or JSON) into a ``Result``.

    Its ``F`` and ``X`` hold the feasible members (``X`` has no columns for
    the text format, which holds only objectives), ``CV`` zeros, ``places``
    each member's place among the file's members (from 0, counting those left
    out for a violated constraint), ``variable_names`` the names of ``X``'s
    columns and ``problem`` the problem the file names (or None). The run's
    seed and configuration are not read: they are None.
    """
    from ._api import Result

    read = _microag.read_result(str(path))
    r = Result(read["X"], read["F"], numpy.zeros(len(read["F"])), None, None, None,
               problem=read["problem"] or None)
    r.places = numpy.asarray(read["places"], dtype=numpy.intp)
    r.variable_names = list(read["variable_names"])
    r.infeasible = read["infeasible"]
    r.path = str(path)
    return r
