#include "indicators/thinning.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

namespace microag {
namespace {

double extension(const std::vector<std::pair<double, double>>& p,
                 double std::pair<double, double>::*c) {
  const auto [menor, mayor] = std::minmax_element(
      p.begin(), p.end(), [c](const auto& a, const auto& b) { return a.*c < b.*c; });
  const double e = (*mayor).*c - (*menor).*c;
  return e > 0.0 ? e : 1.0;
}

// The step for the given lengths of the segments between consecutive points:
// the length of the segments that are not gaps over (puntos - 1), where a gap
// is a segment longer than the step itself. Found by dropping the gaps until
// no other segment turns out longer than the step.
double pasoSinSaltos(const std::vector<double>& segmentos, std::size_t puntos) {
  double paso =
      std::accumulate(segmentos.begin(), segmentos.end(), 0.0) / static_cast<double>(puntos - 1);
  while (true) {
    double longitud = 0.0;
    for (const double s : segmentos) {
      longitud += s <= paso ? s : 0.0;
    }
    const double nuevo = longitud / static_cast<double>(puntos - 1);
    if (nuevo == paso) {
      return paso;
    }
    paso = nuevo;
  }
}

}  // namespace

Frente adelgazaFrente(const Frente& frente, std::size_t puntos) {
  if (frente.nObj() != 2 || puntos < 2) {
    throw std::invalid_argument("thinning takes a front of 2 objectives to at least 2 points");
  }
  std::vector<std::pair<double, double>> p;
  for (std::size_t i = 0; i < frente.tam(); ++i) {
    p.emplace_back(frente[i][0], frente[i][1]);
  }
  std::sort(p.begin(), p.end());
  Frente resultado(2);
  const auto agrega = [&](std::size_t i) {
    resultado.agrega(std::vector<double>{p[i].first, p[i].second});
  };
  if (p.size() <= puntos) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      agrega(i);
    }
    return resultado;
  }
  const double e1 = extension(p, &std::pair<double, double>::first);
  const double e2 = extension(p, &std::pair<double, double>::second);
  std::vector<double> segmentos(p.size() - 1);
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    segmentos[i] =
        std::hypot((p[i + 1].first - p[i].first) / e1, (p[i + 1].second - p[i].second) / e2);
  }
  const double paso = pasoSinSaltos(segmentos, puntos);

  std::size_t ultimoGuardado = 0;
  agrega(0);
  double recorrido = 0.0;
  for (std::size_t i = 1; i < p.size(); ++i) {
    const bool salto = segmentos[i - 1] > paso;
    if (salto && ultimoGuardado != i - 1) {
      agrega(i - 1);
    }
    recorrido = salto ? paso : recorrido + segmentos[i - 1];
    if (recorrido >= paso || i + 1 == p.size()) {
      agrega(i);
      ultimoGuardado = i;
      recorrido = 0.0;
    }
  }
  return resultado;
}

}  // namespace microag
