/*
 * Defines a problem of two variables, two objectives and two constraints, and its catalogue entry.
 */
#include <microag/problem/binh_korn.hpp>

#include "problem/catalogue_parts.hpp"

namespace microag {

void evaluateBinhKorn(const double x[2], double f[2]) {
  f[0] = 4.0 * x[0] * x[0] + 4.0 * x[1] * x[1];
  f[1] = (x[0] - 5.0) * (x[0] - 5.0) + (x[1] - 5.0) * (x[1] - 5.0);
}

int binhKornViolations(const double x[2]) {
  // Each term is a slack, 0 or above where its constraint holds: inside the circle of radius 5
  // around (5, 0), and outside the one of squared radius 7.7 around (8, -3). At (0, 0) they are 0
  // and 65.3, so none is violated.
  return countViolations({25.0 - (x[0] - 5.0) * (x[0] - 5.0) - x[1] * x[1],
                          (x[0] - 8.0) * (x[0] - 8.0) + (x[1] + 3.0) * (x[1] + 3.0) - 7.7});
}

Problem binhKornProblem() {
  return {"binh-korn",
          "Binh and Korn (1997): convex front",
          2,
          false,
          2,
          [](int) {
            return std::vector<Variable>{{0.0, 5.0, cataloguePrecision},
                                         {0.0, 3.0, cataloguePrecision}};
          },
          [](int) { return 2; },
          [](const double* x, int, int, double* f) { evaluateBinhKorn(x, f); },
          binhKornViolations,
          nullptr,
          {nullptr, SampledFront{0.01, {}, {}}}};
}

}  // namespace microag
