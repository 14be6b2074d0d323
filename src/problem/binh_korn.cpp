#include <microag/problem/binh_korn.hpp>

#include "problem/catalogue_parts.hpp"

namespace microag {

void evaluaBinhKorn(const double x[2], double f[2]) {
  f[0] = 4.0 * x[0] * x[0] + 4.0 * x[1] * x[1];
  f[1] = (x[0] - 5.0) * (x[0] - 5.0) + (x[1] - 5.0) * (x[1] - 5.0);
}

int violacionesBinhKorn(const double x[2]) {
  return cuentaViolaciones({25.0 - (x[0] - 5.0) * (x[0] - 5.0) - x[1] * x[1],
                            (x[0] - 8.0) * (x[0] - 8.0) + (x[1] + 3.0) * (x[1] + 3.0) - 7.7});
}

Problema problemaBinhKorn() {
  return {
      "binh-korn",
      "Binh and Korn (1997): convex front",
      2,
      false,
      2,
      [](int) {
        return std::vector<Variable>{{0.0, 5.0, precisionCatalogo}, {0.0, 3.0, precisionCatalogo}};
      },
      [](int) { return 2; },
      [](const double* x, int, int, double* f) { evaluaBinhKorn(x, f); },
      violacionesBinhKorn,
      nullptr,
      {nullptr, SampledFront{0.01, {}, {}}}};
}

}  // namespace microag
