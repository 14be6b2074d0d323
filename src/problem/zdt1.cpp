/*
 * Decodes a chromosome and evaluates the convex-front problem on it, and describes that problem
 * for the catalogue.
 */
#include "problem/zdt1.hpp"

#include "problem/zdt.hpp"

void evaluaZDT1(const double* x, int n, double f[2]) {
  // The distance averages the n - 1 variables after the first, so n must be at least 2.
  objetivosZDT(x[0], distanciaLineal(x + 1, n - 1), hConvexa, f);
}

void zdt1::evalua(int* cromosoma, double* objetivos) {
  evaluaZDT1(decodificaVariables(cromosoma), ngenes, objetivos);
}

Problema problemaZDT1() {
  return {"zdt1",
          "ZDT1 (Zitzler, Deb, Thiele 2000): convex front; 30 variables in [0, 1] at precision 4",
          2,
          false,
          [](int) { return variablesIguales(30, 0.0, 1.0); },
          [](int) { return minimoVariablesZDT; },
          construyeProblema<zdt1>};
}
