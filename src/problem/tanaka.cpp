/*
 * Uses the two variables directly as objectives, so the constraints alone shape the front.
 */
#include <microag/problem/tanaka.hpp>

#include <cmath>

#include "problem/catalogue_parts.hpp"

namespace microag {

void evaluateTanaka(const double x[2], double f[2]) {
  f[0] = x[0];
  f[1] = x[1];
}

int tanakaViolations(const double x[2]) {
  // atan2 also accepts x[1] = 0, where a quotient would divide by zero.
  const double angle = std::atan2(x[0], x[1]);
  // At (1, 1) the slacks are about 0.9 and 0, so none is violated; at (1, 0) the first is about
  // -0.1, which counts as one.
  return countViolations({x[0] * x[0] + x[1] * x[1] - 1.0 - 0.1 * std::cos(16.0 * angle),
                          0.5 - (x[0] - 0.5) * (x[0] - 0.5) - (x[1] - 0.5) * (x[1] - 0.5)});
}

Problem tanakaProblem() {
  return {"tanaka",
          "Tanaka et al. (1995): disconnected front on a wavy curve",
          2,
          false,
          2,
          [](int) { return identicalVariables(2, 0.0, pi); },
          [](int) { return 2; },
          [](const double* x, int, int, double* f) { evaluateTanaka(x, f); },
          tanakaViolations,
          nullptr,
          {nullptr, SampledFront{0.005, {}, {}}}};
}

}  // namespace microag
