#include "assess/statistics.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace microag {
namespace {

void validaValores(const std::vector<double>& valores, const char* que) {
  if (valores.empty()) {
    throw std::invalid_argument(std::string(que) + " has no values");
  }
  if (std::any_of(valores.begin(), valores.end(), [](double v) { return std::isnan(v); })) {
    throw std::invalid_argument(std::string(que) + " has a value that is not a number");
  }
}

// The quantile q of sorted values, between the order statistics around
// q (n - 1).
double cuantil(const std::vector<double>& ordenados, double q) {
  const double posicion = q * static_cast<double>(ordenados.size() - 1);
  const std::size_t i = static_cast<std::size_t>(std::floor(posicion));
  const double fraccion = posicion - static_cast<double>(i);
  if (fraccion == 0.0 || ordenados[i] == ordenados[i + 1]) {
    return ordenados[i];  // also keeps infinities from turning into NaN
  }
  return ordenados[i] + fraccion * (ordenados[i + 1] - ordenados[i]);
}

// The ranks of all the values of a and b together (a first), equal values
// sharing the mean of their ranks; and the sum over groups of equal values of
// t^3 - t, t being the group's size.
std::pair<std::vector<double>, double> rangos(const std::vector<double>& a,
                                              const std::vector<double>& b) {
  std::vector<std::pair<double, std::size_t>> todos;
  for (const double v : a) {
    todos.emplace_back(v, todos.size());
  }
  for (const double v : b) {
    todos.emplace_back(v, todos.size());
  }
  std::sort(todos.begin(), todos.end());
  std::vector<double> rango(todos.size());
  double empates = 0.0;
  for (std::size_t i = 0; i < todos.size();) {
    std::size_t j = i;
    while (j < todos.size() && todos[j].first == todos[i].first) {
      ++j;
    }
    const double medio = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2.0;
    for (std::size_t k = i; k < j; ++k) {
      rango[todos[k].second] = medio;
    }
    const double t = static_cast<double>(j - i);
    empates += t * t * t - t;
    i = j;
  }
  return {rango, empates};
}

// P(U <= u) for groups of na and nb values without ties: the share of the
// subsets of na of the ranks 1..N whose sum is at most u + na (na + 1) / 2.
double distribucionExacta(std::size_t na, std::size_t nb, double u) {
  const std::size_t n = na + nb;
  const std::size_t sumaMaxima = n * (n + 1) / 2;
  // formas[k][s]: the subsets of k of the ranks seen so far that sum to s.
  std::vector<std::vector<double>> formas(na + 1, std::vector<double>(sumaMaxima + 1, 0.0));
  formas[0][0] = 1.0;
  for (std::size_t r = 1; r <= n; ++r) {
    for (std::size_t k = std::min(r, na); k >= 1; --k) {
      for (std::size_t s = sumaMaxima; s >= r; --s) {
        formas[k][s] += formas[k - 1][s - r];
      }
    }
  }
  const double limite = u + static_cast<double>(na * (na + 1) / 2);
  double hasta = 0.0;
  double total = 0.0;
  for (std::size_t s = 0; s <= sumaMaxima; ++s) {
    total += formas[na][s];
    if (static_cast<double>(s) <= limite) {
      hasta += formas[na][s];
    }
  }
  return hasta / total;
}

}  // namespace

Resumen resume(std::vector<double> valores) {
  validaValores(valores, "the summary");
  std::sort(valores.begin(), valores.end());
  if (valores.size() == 1) {
    return {valores[0], 0.0, valores[0], valores[0]};
  }
  const double q1 = cuantil(valores, 0.25);
  const double q3 = cuantil(valores, 0.75);
  return {cuantil(valores, 0.5), q1 == q3 ? 0.0 : q3 - q1, valores.front(), valores.back()};
}

PruebaDeRangos pruebaDeRangos(const std::vector<double>& a, const std::vector<double>& b) {
  validaValores(a, "the first group");
  validaValores(b, "the second group");
  const double na = static_cast<double>(a.size());
  const double nb = static_cast<double>(b.size());
  const auto [rango, empates] = rangos(a, b);
  double sumaA = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sumaA += rango[i];
  }
  const double u = sumaA - na * (na + 1.0) / 2.0;
  const double media = na * nb / 2.0;

  if (a.size() < 50 && b.size() < 50 && empates == 0.0) {
    // The distribution of U is symmetric about its mean.
    const double cola = u > media ? distribucionExacta(b.size(), a.size(), na * nb - u)
                                  : distribucionExacta(a.size(), b.size(), u);
    return {u, std::min(1.0, 2.0 * cola), true};
  }
  const double n = na + nb;
  const double varianza = na * nb / 12.0 * ((n + 1.0) - empates / (n * (n - 1.0)));
  if (varianza <= 0.0) {
    return {u, 1.0, false};
  }
  const double diferencia = u - media;
  const double correccion = diferencia > 0.0 ? 0.5 : diferencia < 0.0 ? -0.5 : 0.0;
  const double z = (diferencia - correccion) / std::sqrt(varianza);
  return {u, std::min(1.0, std::erfc(std::fabs(z) / std::sqrt(2.0))), false};
}

}  // namespace microag
