/*
 * Builds reference fronts by evaluating formulas instead of searching. Two-objective curves are
 * sampled densely, filtered to their non-dominated points, then thinned; from three objectives on,
 * integer weight vectors are enumerated recursively and each is scaled to unit length. The truss2
 * reference takes just two evaluations, at opposite corners of the variables' box.
 */
#include "indicators/closed_form_fronts.hpp"

#include <cmath>
#include <vector>

#include <microag/engine/configuration.hpp>
#include "indicators/thinning.hpp"
#include <microag/problem/dtlz2.hpp>
#include <microag/problem/kursawe.hpp>
#include <microag/problem/zdt.hpp>

namespace microag {
namespace {

constexpr int kMuestrasDensas = 100000;

// The non-dominated points of the curve t -> objetivos(t) over [0, 1], thinned.
template <class Objetivos>
Frente curvaAdelgazada(Objetivos objetivos) {
  Frente denso(2);
  double f[2];
  for (int i = 0; i <= kMuestrasDensas; ++i) {
    objetivos(i / static_cast<double>(kMuestrasDensas), f);
    denso.agrega(f);
  }
  // Filtering comes first: dominated stretches, as on ZDT3's curve, would otherwise take up places
  // in the thinned front.
  return adelgazaFrente(noDominados(denso), kPuntosFrente2);
}

// Calls visita(a) for every a of nObj whole numbers from 0 that sum to
// divisiones.
template <class Visita>
void composiciones(std::vector<unsigned>& a, std::size_t k, unsigned resto, Visita& visita) {
  // The last weight takes the whole remainder, so the sum is exact: two weights with resto 2 give
  // (0, 2), (1, 1), (2, 0).
  if (k + 1 == a.size()) {
    a[k] = resto;
    visita(a);
    return;
  }
  for (unsigned v = 0; v <= resto; ++v) {
    a[k] = v;
    composiciones(a, k + 1, resto - v, visita);
  }
}

// The number of points of the simplex lattice: C(divisiones + m - 1, m - 1).
double puntosDeLaReticula(std::size_t m, unsigned divisiones) {
  double c = 1.0;
  for (std::size_t k = 1; k < m; ++k) {
    // After step k, c is C(divisiones + k, k): for m = 3 and divisiones = 2 it goes 1, 3, 6.
    c = c * static_cast<double>(divisiones + k) / static_cast<double>(k);
  }
  return c;
}

}  // namespace

Frente frenteZDT(int id) {
  return curvaAdelgazada([id](double t, double f[2]) {
    const double x[2] = {t, 0.0};
    evaluaZDT(id, x, 2, f);
  });
}

Frente frenteDTLZ2(std::size_t nObj) {
  if (nObj == 1) {
    return Frente{{1.0}};
  }
  if (nObj == 2) {
    return curvaAdelgazada([](double t, double f[2]) {
      const double x[2] = {t, 0.5};
      evaluaDTLZ2(x, 2, 2, f);
    });
  }
  unsigned divisiones = 1;
  // With 3 objectives this stops at 98 divisions: 4950 points, where 99 would give 5050.
  while (puntosDeLaReticula(nObj, divisiones + 1) <= static_cast<double>(kPuntosFrenteMayor)) {
    ++divisiones;
  }
  Frente frente(nObj);
  std::vector<unsigned> a(nObj);
  std::vector<double> punto(nObj);
  auto proyecta = [&](const std::vector<unsigned>& pesos) {
    double norma = 0.0;
    for (const unsigned w : pesos) {
      norma += static_cast<double>(w) * w;
    }
    // Never zero, as the weights sum to at least 1; (1, 2, 2) has norm 3.
    norma = std::sqrt(norma);
    for (std::size_t k = 0; k < nObj; ++k) {
      punto[k] = pesos[k] / norma;
    }
    frente.agrega(punto);
  };
  composiciones(a, 0, divisiones, proyecta);
  return frente;
}

Referencia referenciaTruss2() {
  const std::vector<Variable> v = configuracionIncorporada().variables;
  const double inferiores[3] = {v[0].linf, v[1].linf, v[2].linf};
  const double superiores[3] = {v[0].lsup, v[1].lsup, v[2].lsup};
  double mejor[2];
  double peor[2];
  evaluaKursawe(inferiores, mejor);
  evaluaKursawe(superiores, peor);
  return {Frente{{mejor[0], mejor[1]}}, {peor[0], peor[1]}, {}};
}

}  // namespace microag
