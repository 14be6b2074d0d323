#include "problem/srinivas.hpp"

void evaluaSrinivas(const double x[2], double f[2]) {
  f[0] = 2.0 + (x[0] - 2.0) * (x[0] - 2.0) + (x[1] - 1.0) * (x[1] - 1.0);
  f[1] = 9.0 * x[0] - (x[1] - 1.0) * (x[1] - 1.0);
}

int violacionesSrinivas(const double x[2]) {
  return cuentaViolaciones({225.0 - x[0] * x[0] - x[1] * x[1], 3.0 * x[1] - x[0] - 10.0});
}

void srinivas::evalua(int* cromosoma, double* objetivos) {
  evaluaSrinivas(decodificaVariables(cromosoma), objetivos);
}

int srinivas::restricciones(int* cromosoma) {
  return violacionesSrinivas(decodificaVariables(cromosoma));
}

Problema problemaSrinivas() {
  return {"srinivas",
          "Srinivas and Deb (1994): two constraints; x and y in [-20, 20] at precision 4",
          2,
          false,
          [](int) { return variablesIguales(2, -20.0, 20.0); },
          [](int) { return 2; },
          construyeProblema<srinivas>};
}
