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

using Matriz = py::array_t<double, py::array::c_style | py::array::forcecast>;

// An (n, M) array as a front; a 1-D array of M values is one point.
Frente frenteDe(const Matriz& puntos) {
  if (puntos.ndim() == 1) {
    return Frente(static_cast<std::size_t>(puntos.shape(0)),
                  std::vector<double>(puntos.data(), puntos.data() + puntos.size()));
  }
  if (puntos.ndim() != 2) {
    throw std::invalid_argument("a front must be an (n, M) array of objective vectors, not " +
                                std::to_string(puntos.ndim()) + "-dimensional");
  }
  return Frente(static_cast<std::size_t>(puntos.shape(1)),
                std::vector<double>(puntos.data(), puntos.data() + puntos.size()));
}

std::vector<double> vectorDe(const Matriz& valores) {
  if (valores.ndim() != 1) {
    throw std::invalid_argument("a reference point must be a 1-D array");
  }
  return std::vector<double>(valores.data(), valores.data() + valores.size());
}

Matriz matrizDe(const Frente& frente) {
  Matriz m({static_cast<py::ssize_t>(frente.tam()), static_cast<py::ssize_t>(frente.nObj())});
  std::copy(frente.valores().begin(), frente.valores().end(), m.mutable_data());
  return m;
}

}  // namespace

void defineIndicadores(py::module_& m) {
  m.def(
      "hypervolume",
      [](const Matriz& F, const Matriz& punto) {
        return hipervolumen(frenteDe(F), vectorDe(punto));
      },
      py::arg("F"), py::arg("reference_point"),
      "Exact hypervolume of the front F (an (n, M) array, minimised) up to the reference "
      "point; points not strictly better than it in every objective add nothing, NaN points "
      "are left out, and an empty front gives 0.");
  m.def(
      "igd", [](const Matriz& F, const Matriz& R) { return igd(frenteDe(F), frenteDe(R)); },
      py::arg("F"), py::arg("reference_front"),
      "Inverted generational distance of F to the reference front R: the mean distance from "
      "each point of R to its nearest point of F (+inf for an empty F). Smaller is better.");
  m.def(
      "igd_plus", [](const Matriz& F, const Matriz& R) { return igdMas(frenteDe(F), frenteDe(R)); },
      py::arg("F"), py::arg("reference_front"),
      "IGD+: IGD counting only the objectives in which F's point is worse. Smaller is better.");
  m.def(
      "epsilon_additive",
      [](const Matriz& F, const Matriz& R) { return epsilonAditivo(frenteDe(F), frenteDe(R)); },
      py::arg("F"), py::arg("reference_front"),
      "Additive epsilon indicator: the least amount that, taken off every objective of F, "
      "makes every point of R weakly dominated. Smaller is better.");
  m.def(
      "spacing", [](const Matriz& F) { return espaciado(frenteDe(F)); }, py::arg("F"),
      "Schott's spacing of F: the standard deviation of each point's Manhattan distance to its "
      "nearest neighbour (0 for fewer than two points).");
  m.def(
      "reference_front",
      [](const std::string& problema, std::size_t nObj) {
        const Referencia r = referenciaDelProblema(problema, nObj);
        const Matriz punto(static_cast<py::ssize_t>(r.punto.size()), r.punto.data());
        return py::make_tuple(matrizDe(r.frente), punto, r.origen);
      },
      py::arg("problem"), py::arg("n_obj"),
      "The reference front of a problem of the catalogue as (front, reference_point, origin): "
      "an (n, M) array, the hypervolume's default reference point, and how they were made.");
}

}  // namespace microag::python
