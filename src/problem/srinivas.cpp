/*
 * Defines a problem of two variables whose feasible region is the part of a disc of radius 15 on
 * one side of a line.
 */
#include <microag/problem/srinivas.hpp>

#include "problem/catalogue_parts.hpp"

namespace microag {

void evaluateSrinivas(const double x[2], double f[2]) {
  f[0] = 2.0 + (x[0] - 2.0) * (x[0] - 2.0) + (x[1] - 1.0) * (x[1] - 1.0);
  f[1] = 9.0 * x[0] - (x[1] - 1.0) * (x[1] - 1.0);
}

int srinivasViolations(const double x[2]) {
  // A point on a boundary is feasible: (-2.5, 2.5) gives slacks 212.5 and 0, hence no violation.
  return countViolations({225.0 - x[0] * x[0] - x[1] * x[1], 3.0 * x[1] - x[0] - 10.0});
}

Problem srinivasProblem() {
  return {"srinivas",
          "Srinivas and Deb (1994): front on x = -2.5",
          2,
          false,
          2,
          [](int) { return identicalVariables(2, -20.0, 20.0); },
          [](int) { return 2; },
          [](const double* x, int, int, double* f) { evaluateSrinivas(x, f); },
          srinivasViolations,
          nullptr,
          {nullptr, SampledFront{0.02, {}, {}}}};
}

}  // namespace microag
