// The quality indicators and the catalogue's reference fronts on NumPy
// arrays: a front is an (n, M) array of objective vectors.
#include "indicators.hpp"

#include <pybind11/numpy.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <microag/indicators/hypervolume.hpp>
#include <microag/indicators/indicators.hpp>
#include <microag/indicators/reference_fronts.hpp>

namespace py = pybind11;

namespace microag::python {

namespace {

// Copies the whole front in one pass, so it relies on front.values() holding the vectors one after
// another, nObj() numbers each, which is the row order of a C-style array. The array has its own
// memory and outlives the front.
Matrix matrixOf(const Front& front) {
  Matrix m({static_cast<py::ssize_t>(front.size()), static_cast<py::ssize_t>(front.nObj())});
  std::copy(front.values().begin(), front.values().end(), m.mutable_data());
  return m;
}

}  // namespace

// Matrix is a C-ordered array of doubles by its type, so data() to data() + size() runs through
// the points row by row and one range copy is enough. A (3, 2) array becomes six values cut into
// vectors of two objectives.
Front frontOf(const Matrix& points) {
  if (points.ndim() == 1) {
    // The length is the number of objectives here, not of points: [1.0, 2.0, 3.0] is one point
    // with three objectives.
    return Front(static_cast<std::size_t>(points.shape(0)),
                 std::vector<double>(points.data(), points.data() + points.size()));
  }
  // A bare number (0-dimensional) is refused here as well as an array of three or more dimensions;
  // pybind11 turns std::invalid_argument into a ValueError.
  if (points.ndim() != 2) {
    throw std::invalid_argument("a front must be an (n, M) array of objective vectors, not " +
                                std::to_string(points.ndim()) + "-dimensional");
  }
  // The width is taken from the shape, so a (0, M) array still tells its number of objectives
  // although it has no values.
  return Front(static_cast<std::size_t>(points.shape(1)),
               std::vector<double>(points.data(), points.data() + points.size()));
}

// Stricter than frontOf: a (1, M) array is refused, since a reference point has no rows.
std::vector<double> vectorOf(const Matrix& values) {
  if (values.ndim() != 1) {
    throw std::invalid_argument("a reference point must be a 1-D array");
  }
  return std::vector<double>(values.data(), values.data() + values.size());
}

void defineIndicators(py::module_& m) {
  m.def(
      "hypervolume",
      [](const Matrix& F, const Matrix& point) { return hypervolume(frontOf(F), vectorOf(point)); },
      py::arg("F"), py::arg("reference_point"),
      "Exact hypervolume of the front F (an (n, M) array, minimised) up to the reference "
      "point; points not strictly better than it in every objective add nothing, NaN points "
      "are left out, and an empty front gives 0.");
  m.def(
      "igd", [](const Matrix& F, const Matrix& R) { return igd(frontOf(F), frontOf(R)); },
      py::arg("F"), py::arg("reference_front"),
      "Inverted generational distance of F to the reference front R: the mean distance from "
      "each point of R to its nearest point of F (+inf for an empty F). Smaller is better.");
  m.def(
      "igd_plus", [](const Matrix& F, const Matrix& R) { return igdPlus(frontOf(F), frontOf(R)); },
      py::arg("F"), py::arg("reference_front"),
      "IGD+: IGD counting only the objectives in which F's point is worse. Smaller is better.");
  m.def(
      "epsilon_additive",
      [](const Matrix& F, const Matrix& R) { return additiveEpsilon(frontOf(F), frontOf(R)); },
      py::arg("F"), py::arg("reference_front"),
      "Additive epsilon indicator: the least amount that, taken off every objective of F, "
      "makes every point of R weakly dominated. Smaller is better.");
  m.def(
      "spacing", [](const Matrix& F) { return spacing(frontOf(F)); }, py::arg("F"),
      "Schott's spacing of F: the standard deviation of each point's Manhattan distance to its "
      "nearest neighbour (0 for fewer than two points).");
  m.def(
      "reference_front",
      [](const std::string& problem, std::size_t nObj) {
        // Both arrays are copies of r's data, as an array built from a bare pointer with no base
        // object copies it; they stay valid after r is gone.
        const Reference r = problemReference(problem, nObj);
        const Matrix point(static_cast<py::ssize_t>(r.point.size()), r.point.data());
        return py::make_tuple(matrixOf(r.front), point, r.origin);
      },
      py::arg("problem"), py::arg("n_obj"),
      "The reference front of a problem of the catalogue as (front, reference_point, origin): "
      "an (n, M) array, the hypervolume's default reference point, and how they were made.");
}

}  // namespace microag::python
