#include <microag/indicators/indicators.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <microag/indicators/hypervolume.hpp>

namespace microag {
namespace {

constexpr double kInfinito = std::numeric_limits<double>::infinity();

void validaReferencia(const Frente& frente, const Frente& referencia) {
  if (referencia.vacio()) {
    throw std::invalid_argument("the reference front has no points");
  }
  if (!frente.vacio() && frente.nObj() != referencia.nObj()) {
    throw std::invalid_argument("the reference front has " + std::to_string(referencia.nObj()) +
                                " objectives and the front " + std::to_string(frente.nObj()));
  }
  for (std::size_t i = 0; i < referencia.tam(); ++i) {
    if (!esFinito(referencia[i], referencia.nObj())) {
      throw std::invalid_argument("point " + std::to_string(i + 1) +
                                  " of the reference front is not finite");
    }
  }
}

// The front's points without a NaN objective.
std::vector<const double*> comparables(const Frente& frente) {
  std::vector<const double*> puntos;
  for (std::size_t i = 0; i < frente.tam(); ++i) {
    if (!tieneNaN(frente[i], frente.nObj())) {
      puntos.push_back(frente[i]);
    }
  }
  return puntos;
}

// The mean over the reference points of the least distancia(a, r) over the
// front's comparable points a.
template <class Distancia>
double mediaDeMinimos(const Frente& frente, const Frente& referencia, Distancia distancia) {
  validaReferencia(frente, referencia);
  const std::size_t m = referencia.nObj();
  const std::vector<const double*> puntos = comparables(frente);
  double suma = 0.0;
  for (std::size_t j = 0; j < referencia.tam(); ++j) {
    double menor = kInfinito;
    for (const double* a : puntos) {
      menor = std::min(menor, distancia(a, referencia[j], m));
    }
    suma += menor;
  }
  return suma / static_cast<double>(referencia.tam());
}

double euclidea(const double* a, const double* r, std::size_t m) {
  double s = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    s += (a[k] - r[k]) * (a[k] - r[k]);
  }
  return std::sqrt(s);
}

double euclideaPeores(const double* a, const double* r, std::size_t m) {
  double s = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    const double peor = std::max(a[k] - r[k], 0.0);
    s += peor * peor;
  }
  return std::sqrt(s);
}

}  // namespace

double igd(const Frente& frente, const Frente& referencia) {
  return mediaDeMinimos(frente, referencia, euclidea);
}

double igdMas(const Frente& frente, const Frente& referencia) {
  return mediaDeMinimos(frente, referencia, euclideaPeores);
}

double epsilonAditivo(const Frente& frente, const Frente& referencia) {
  validaReferencia(frente, referencia);
  const std::size_t m = referencia.nObj();
  const std::vector<const double*> puntos = comparables(frente);
  double epsilon = -kInfinito;
  for (std::size_t j = 0; j < referencia.tam(); ++j) {
    double menor = kInfinito;
    for (const double* a : puntos) {
      double mayor = -kInfinito;
      for (std::size_t k = 0; k < m; ++k) {
        mayor = std::max(mayor, a[k] - referencia[j][k]);
      }
      menor = std::min(menor, mayor);
    }
    epsilon = std::max(epsilon, menor);
  }
  return epsilon;
}

double espaciado(const Frente& frente) {
  const std::size_t m = frente.nObj();
  std::vector<const double*> finitos;
  for (std::size_t i = 0; i < frente.tam(); ++i) {
    if (esFinito(frente[i], m)) {
      finitos.push_back(frente[i]);
    }
  }
  const std::size_t n = finitos.size();
  if (n < 2) {
    return 0.0;
  }
  // Each point's nearest neighbour, searched outwards from it in the order of
  // the first objective: a point whose first objective alone is farther than
  // the nearest found so far is farther in all, as is every point beyond it.
  // Each distance is summed as a pairwise comparison would sum it, so the
  // values are those of comparing every pair.
  std::vector<std::size_t> orden(n);
  for (std::size_t i = 0; i < n; ++i) {
    orden[i] = i;
  }
  std::sort(orden.begin(), orden.end(),
            [&](std::size_t a, std::size_t b) { return finitos[a][0] < finitos[b][0]; });
  const auto distance = [&](std::size_t a, std::size_t b) {
    double d = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
      d += std::fabs(finitos[a][k] - finitos[b][k]);
    }
    return d;
  };
  std::vector<double> vecino(n, kInfinito);
  for (std::size_t r = 0; r < n; ++r) {
    const std::size_t i = orden[r];
    double nearest = kInfinito;
    for (std::size_t q = r + 1; q < n; ++q) {
      const std::size_t j = orden[q];
      if (std::fabs(finitos[j][0] - finitos[i][0]) > nearest) {
        break;
      }
      nearest = std::min(nearest, distance(i, j));
    }
    for (std::size_t q = r; q-- > 0;) {
      const std::size_t j = orden[q];
      if (std::fabs(finitos[i][0] - finitos[j][0]) > nearest) {
        break;
      }
      nearest = std::min(nearest, distance(i, j));
    }
    vecino[i] = nearest;
  }
  double media = 0.0;
  for (const double d : vecino) {
    media += d;
  }
  media /= static_cast<double>(n);
  double suma = 0.0;
  for (const double d : vecino) {
    suma += (d - media) * (d - media);
  }
  return std::sqrt(suma / static_cast<double>(n - 1));
}

std::vector<double> puntoReferenciaPorDefecto(const Frente& referencia) {
  validaReferencia(referencia, referencia);
  const std::size_t m = referencia.nObj();
  std::vector<double> punto(m);
  for (std::size_t k = 0; k < m; ++k) {
    double menor = kInfinito;
    double mayor = -kInfinito;
    for (std::size_t i = 0; i < referencia.tam(); ++i) {
      menor = std::min(menor, referencia[i][k]);
      mayor = std::max(mayor, referencia[i][k]);
    }
    const double extension = mayor - menor;
    const double margen =
        extension > 0.0 ? extension / 10.0 : (mayor != 0.0 ? std::fabs(mayor) / 10.0 : 1.0);
    punto[k] = mayor + margen;
  }
  return punto;
}

Indicadores calculaIndicadores(const Frente& frente, const Referencia& referencia) {
  return {hipervolumen(frente, referencia.punto), igd(frente, referencia.frente),
          igdMas(frente, referencia.frente), epsilonAditivo(frente, referencia.frente),
          espaciado(frente)};
}

const std::array<DescripcionIndicador, 5>& descripcionIndicadores() {
  static const std::array<DescripcionIndicador, 5> descripciones = {{
      {"hypervolume", &Indicadores::hipervolumen, true},
      {"igd", &Indicadores::igd, false},
      {"igd+", &Indicadores::igdMas, false},
      {"epsilon+", &Indicadores::epsilonAditivo, false},
      {"spacing", &Indicadores::espaciado, false},
  }};
  return descripciones;
}

}  // namespace microag
