#include "problem/tanaka.hpp"

#include <cmath>

void evaluaTanaka(const double x[2], double f[2]) {
  f[0] = x[0];
  f[1] = x[1];
}

int violacionesTanaka(const double x[2]) {
  const double angulo = std::atan2(x[0], x[1]);
  return cuentaViolaciones({x[0] * x[0] + x[1] * x[1] - 1.0 - 0.1 * std::cos(16.0 * angulo),
                            0.5 - (x[0] - 0.5) * (x[0] - 0.5) - (x[1] - 0.5) * (x[1] - 0.5)});
}

void tanaka::evalua(int* cromosoma, double* objetivos) {
  evaluaTanaka(decodificaVariables(cromosoma), objetivos);
}

int tanaka::restricciones(int* cromosoma) {
  return violacionesTanaka(decodificaVariables(cromosoma));
}

Problema problemaTanaka() {
  return {"tanaka",
          "Tanaka et al. (1995): two constraints, disconnected front; x and y in [0, pi] at "
          "precision 4",
          2,
          false,
          [](int) { return variablesIguales(2, 0.0, pi); },
          [](int) { return 2; },
          construyeProblema<tanaka>};
}
