/*
 * Decodes a chromosome and evaluates the problem whose front is in pieces, and describes it for
 * the catalogue.
 */
#include "problem/zdt3.hpp"

#include <cmath>

#include "problem/zdt.hpp"

namespace {

// The sine runs through five periods as f1 goes from 0 to 1, which breaks the front up. At g = 1,
// f1 = 0.25 gives 1 - 0.5 - 0.25 = 0.25.
double hDiscontinua(double f1, double g) {
  return 1.0 - std::sqrt(f1 / g) - (f1 / g) * std::sin(10.0 * pi * f1);
}

}  // namespace

void evaluaZDT3(const double* x, int n, double f[2]) {
  objetivosZDT(x[0], distanciaLineal(x + 1, n - 1), hDiscontinua, f);
}

void zdt3::evalua(int* cromosoma, double* objetivos) {
  evaluaZDT3(decodificaVariables(cromosoma), ngenes, objetivos);
}

Problema problemaZDT3() {
  return {"zdt3",
          "ZDT3 (Zitzler, Deb, Thiele 2000): front in five pieces; 30 variables in [0, 1] at "
          "precision 4",
          2,
          false,
          [](int) { return variablesIguales(30, 0.0, 1.0); },
          [](int) { return minimoVariablesZDT; },
          construyeProblema<zdt3>};
}
