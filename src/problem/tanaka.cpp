#include <microag/problem/tanaka.hpp>

#include <cmath>

#include "problem/catalogue_parts.hpp"

namespace microag {

void evaluaTanaka(const double x[2], double f[2]) {
  f[0] = x[0];
  f[1] = x[1];
}

int violacionesTanaka(const double x[2]) {
  const double angulo = std::atan2(x[0], x[1]);
  return cuentaViolaciones({x[0] * x[0] + x[1] * x[1] - 1.0 - 0.1 * std::cos(16.0 * angulo),
                            0.5 - (x[0] - 0.5) * (x[0] - 0.5) - (x[1] - 0.5) * (x[1] - 0.5)});
}

Problema problemaTanaka() {
  return {"tanaka",
          "Tanaka et al. (1995): disconnected front on a wavy curve",
          2,
          false,
          2,
          [](int) { return variablesIguales(2, 0.0, pi); },
          [](int) { return 2; },
          [](const double* x, int, int, double* f) { evaluaTanaka(x, f); },
          violacionesTanaka,
          nullptr,
          {nullptr, SampledFront{0.005, {}, {}}}};
}

}  // namespace microag
