#include "problem/binh_korn.hpp"

void evaluaBinhKorn(const double x[2], double f[2]) {
  f[0] = 4.0 * x[0] * x[0] + 4.0 * x[1] * x[1];
  f[1] = (x[0] - 5.0) * (x[0] - 5.0) + (x[1] - 5.0) * (x[1] - 5.0);
}

int violacionesBinhKorn(const double x[2]) {
  return cuentaViolaciones({25.0 - (x[0] - 5.0) * (x[0] - 5.0) - x[1] * x[1],
                            (x[0] - 8.0) * (x[0] - 8.0) + (x[1] + 3.0) * (x[1] + 3.0) - 7.7});
}

void binhKorn::evalua(int* cromosoma, double* objetivos) {
  evaluaBinhKorn(decodificaVariables(cromosoma), objetivos);
}

int binhKorn::restricciones(int* cromosoma) {
  return violacionesBinhKorn(decodificaVariables(cromosoma));
}

Problema problemaBinhKorn() {
  return {
      "binh-korn",
      "Binh and Korn (1997): two constraints, convex front; x in [0, 5] and y in [0, 3] at "
      "precision 4",
      2,
      false,
      [](int) {
        return std::vector<Variable>{{0.0, 5.0, precisionCatalogo}, {0.0, 3.0, precisionCatalogo}};
      },
      [](int) { return 2; },
      construyeProblema<binhKorn>};
}
