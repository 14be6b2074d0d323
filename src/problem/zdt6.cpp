/*
 * Decodes a chromosome and evaluates the problem of non-uniform density on it, and describes it
 * for the catalogue.
 */
#include "problem/zdt6.hpp"

#include <cmath>

#include "problem/zdt.hpp"

void evaluaZDT6(const double* x, int n, double f[2]) {
  // The even power drops the sine's sign; x[0] = 0 gives f1 = 1.
  const double f1 = 1.0 - std::exp(-4.0 * x[0]) * std::pow(std::sin(6.0 * pi * x[0]), 6.0);
  // The fourth root is steep near 0: a mean of 0.0001 already gives g = 1.9.
  objetivosZDT(f1, 1.0 + 9.0 * std::pow(mediaZDT(x + 1, n - 1), 0.25), hNoConvexa, f);
}

void zdt6::evalua(int* cromosoma, double* objetivos) {
  evaluaZDT6(decodificaVariables(cromosoma), ngenes, objetivos);
}

Problema problemaZDT6() {
  return {"zdt6",
          "ZDT6 (Zitzler, Deb, Thiele 2000): non-convex front, non-uniform density; 10 "
          "variables in [0, 1] at precision 4",
          2,
          false,
          [](int) { return variablesIguales(10, 0.0, 1.0); },
          [](int) { return minimoVariablesZDT; },
          construyeProblema<zdt6>};
}
