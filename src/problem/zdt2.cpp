/*
 * Decodes a chromosome and evaluates the non-convex-front problem on it, and describes that
 * problem for the catalogue.
 */
#include "problem/zdt2.hpp"

#include "problem/zdt.hpp"

void evaluaZDT2(const double* x, int n, double f[2]) {
  // With every variable after the first at 0 the distance is 1, and x[0] = 0.5 gives f2 = 0.75.
  objetivosZDT(x[0], distanciaLineal(x + 1, n - 1), hNoConvexa, f);
}

void zdt2::evalua(int* cromosoma, double* objetivos) {
  evaluaZDT2(decodificaVariables(cromosoma), ngenes, objetivos);
}

Problema problemaZDT2() {
  return {"zdt2",
          "ZDT2 (Zitzler, Deb, Thiele 2000): non-convex front; 30 variables in [0, 1] at "
          "precision 4",
          2,
          false,
          [](int) { return variablesIguales(30, 0.0, 1.0); },
          [](int) { return minimoVariablesZDT; },
          construyeProblema<zdt2>};
}
