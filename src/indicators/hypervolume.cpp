#include <microag/indicators/hypervolume.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include "indicators/staircase.hpp"

namespace microag {
namespace {

// Every function below takes points that are better than the reference point
// r in every objective, and finite.
double hipervolumenDe(const Frente& puntos, const double* r);

double volumenDeCaja(const double* p, const double* r, std::size_t m) {
  double v = 1.0;
  for (std::size_t k = 0; k < m; ++k) {
    v *= r[k] - p[k];
  }
  return v;
}

double hipervolumen1(const Frente& puntos, const double* r) {
  double mejor = r[0];
  for (std::size_t i = 0; i < puntos.tam(); ++i) {
    mejor = std::min(mejor, puntos[i][0]);
  }
  return r[0] - mejor;
}

// In x order, each point that lowers the best y so far adds the strip
// between its y and that best y.
double hipervolumen2(const Frente& puntos, const double* r) {
  std::vector<std::pair<double, double>> p;
  p.reserve(puntos.tam());
  for (std::size_t i = 0; i < puntos.tam(); ++i) {
    p.emplace_back(puntos[i][0], puntos[i][1]);
  }
  std::sort(p.begin(), p.end());
  double area = 0.0;
  double mejorY = r[1];
  for (const auto& [x, y] : p) {
    if (y < mejorY) {
      area += (r[0] - x) * (mejorY - y);
      mejorY = y;
    }
  }
  return area;
}

// In z order, the area that the points seen so far dominate in (x, y) is
// kept up to date as each point joins the staircase; between two values of
// z that area is the cross-section of the volume.
double hipervolumen3(const Frente& puntos, const double* r) {
  std::vector<std::size_t> orden(puntos.tam());
  std::iota(orden.begin(), orden.end(), std::size_t{0});
  std::sort(orden.begin(), orden.end(),
            [&](std::size_t a, std::size_t b) { return puntos[a][2] < puntos[b][2]; });

  Escalera<> escalera;
  std::vector<std::pair<double, double>> quitados;
  double area = 0.0;
  double volumen = 0.0;
  double zAnterior = puntos[orden.front()][2];
  for (const std::size_t i : orden) {
    const double x = puntos[i][0];
    const double y = puntos[i][1];
    volumen += area * (puntos[i][2] - zAnterior);
    zAnterior = puntos[i][2];
    if (escalera.cubre(x, y)) {
      continue;
    }
    const auto* anterior = escalera.anterior(x);
    const double yAnterior = anterior == nullptr ? r[1] : anterior->second.y;
    quitados.clear();
    escalera.agrega(
        x, y, {}, [&](double qx, const Escalera<>::Peldano& q) { quitados.emplace_back(qx, q.y); });
    const auto* siguiente = escalera.siguiente(x);
    const double xSiguiente = siguiente == nullptr ? r[0] : siguiente->first;
    // The new point dominates the rectangle [x, xSiguiente) x [y, yAnterior),
    // less the part of it that the points it replaced already dominated.
    double yaCubierta = 0.0;
    for (std::size_t j = 0; j < quitados.size(); ++j) {
      const double xFin = j + 1 < quitados.size() ? quitados[j + 1].first : xSiguiente;
      yaCubierta += (xFin - quitados[j].first) * (yAnterior - quitados[j].second);
    }
    area += (xSiguiente - x) * (yAnterior - y) - yaCubierta;
  }
  return volumen + area * (r[2] - zAnterior);
}

// Points taken worst first in the last objective: the part of point p that
// none of the later points dominates is its slab r[m-1] - p[m-1] thick times
// its box in the other objectives less the hypervolume, in those objectives,
// of the later points limited to p (each objective the worse of the two).
double hipervolumenWFG(const Frente& puntos, const double* r) {
  const std::size_t m = puntos.nObj();
  const std::size_t ultimo = m - 1;
  std::vector<std::size_t> orden(puntos.tam());
  std::iota(orden.begin(), orden.end(), std::size_t{0});
  std::sort(orden.begin(), orden.end(),
            [&](std::size_t a, std::size_t b) { return puntos[a][ultimo] > puntos[b][ultimo]; });

  double volumen = 0.0;
  std::vector<double> limite(ultimo);
  for (std::size_t k = 0; k < orden.size(); ++k) {
    const double* p = puntos[orden[k]];
    Frente limitados(ultimo);
    for (std::size_t j = k + 1; j < orden.size(); ++j) {
      const double* q = puntos[orden[j]];
      for (std::size_t d = 0; d < ultimo; ++d) {
        limite[d] = std::max(p[d], q[d]);
      }
      limitados.agrega(limite.data());
    }
    const double exclusivo = volumenDeCaja(p, r, ultimo) -
                             (limitados.vacio() ? 0.0 : hipervolumenDe(noDominados(limitados), r));
    volumen += (r[ultimo] - p[ultimo]) * exclusivo;
  }
  return volumen;
}

double hipervolumenDe(const Frente& puntos, const double* r) {
  switch (puntos.nObj()) {
    case 1:
      return hipervolumen1(puntos, r);
    case 2:
      return hipervolumen2(puntos, r);
    case 3:
      return hipervolumen3(puntos, r);
    default:
      return hipervolumenWFG(puntos, r);
  }
}

void validaPuntoReferencia(const Frente& frente, const std::vector<double>& r) {
  if (r.empty()) {
    throw std::invalid_argument("the reference point has no objectives");
  }
  if (!frente.vacio() && r.size() != frente.nObj()) {
    throw std::invalid_argument("the reference point has " + std::to_string(r.size()) +
                                " objectives and the front " + std::to_string(frente.nObj()));
  }
  for (std::size_t k = 0; k < r.size(); ++k) {
    if (!std::isfinite(r[k])) {
      throw std::invalid_argument("objective " + std::to_string(k + 1) +
                                  " of the reference point is not a finite number");
    }
  }
}

}  // namespace

double hipervolumen(const Frente& frente, const std::vector<double>& puntoReferencia) {
  validaPuntoReferencia(frente, puntoReferencia);
  const std::size_t m = puntoReferencia.size();
  const double* r = puntoReferencia.data();
  Frente contribuyen(m);
  for (std::size_t i = 0; i < frente.tam(); ++i) {
    const double* p = frente[i];
    bool mejorQueR = true;
    for (std::size_t k = 0; k < m; ++k) {
      mejorQueR = mejorQueR && p[k] < r[k];  // false for NaN
    }
    if (!mejorQueR) {
      continue;
    }
    if (!esFinito(p, m)) {
      return std::numeric_limits<double>::infinity();
    }
    contribuyen.agrega(p);
  }
  if (contribuyen.vacio()) {
    return 0.0;
  }
  // Dominated points add nothing; beyond three objectives dropping them first
  // saves the WFG recursion most of its work.
  return hipervolumenDe(m > 3 ? noDominados(contribuyen) : contribuyen, r);
}

}  // namespace microag
