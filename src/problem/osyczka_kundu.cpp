/*
 * Evaluates two objectives and counts violated constraints over six variables, then hands both
 * functions to the catalogue with the variables' bounds. Both functions read x by position, so the
 * bounds list must keep the same order.
 */
#include <microag/problem/osyczka_kundu.hpp>

#include "problem/catalogue_parts.hpp"

namespace microag {

namespace {

double square(double v) {
  return v * v;
}

}  // namespace

void evaluateOsyczkaKundu(const double x[6], double f[2]) {
  // The negated sum of squares is at most 0; at (3, 1, 3, 0, 1, 1) it is -(25 + 1 + 4 + 16 + 0) =
  // -46, and f[1] is 21.
  f[0] = -(25.0 * square(x[0] - 2.0) + square(x[1] - 2.0) + square(x[2] - 1.0) +
           square(x[3] - 4.0) + square(x[4] - 1.0));
  f[1] = 0.0;
  for (int i = 0; i < 6; ++i) {
    f[1] += square(x[i]);
  }
}

int osyczkaKunduViolations(const double x[6]) {
  // The first four slacks use only x[0] and x[1], the fifth x[2] and x[3], the last x[4] and x[5].
  // At (3, 1, 3, 0, 1, 1) they are 2, 2, 4, 2, 4 and 1, so the count is 0.
  return countViolations({x[0] + x[1] - 2.0, 6.0 - x[0] - x[1], 2.0 - x[1] + x[0],
                          2.0 - x[0] + 3.0 * x[1], 4.0 - square(x[2] - 3.0) - x[3],
                          square(x[4] - 3.0) + x[5] - 4.0});
}

Problem osyczkaKunduProblem() {
  return {"osyczka-kundu",
          "Osyczka and Kundu (1995): front in five pieces along the constraints",
          2,
          false,
          6,
          [](int) {
            const int p = cataloguePrecision;
            return std::vector<Variable>{{0.0, 10.0, p}, {0.0, 10.0, p}, {1.0, 5.0, p},
                                         {0.0, 6.0, p},  {1.0, 5.0, p},  {0.0, 10.0, p}};
          },
          [](int) { return 6; },
          [](const double* x, int, int, double* f) { evaluateOsyczkaKundu(x, f); },
          osyczkaKunduViolations,
          nullptr,
          // Its variables fall into three independent groups, (x1, x2),
          // (x3, x4) and (x5, x6); the base point is feasible for each.
          {nullptr, SampledFront{0.01, {2, 2, 2}, {3.0, 1.0, 3.0, 0.0, 1.0, 1.0}}}};
}

}  // namespace microag
