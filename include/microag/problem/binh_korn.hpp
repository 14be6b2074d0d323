// The Binh-Korn problem (T. T. Binh and U. Korn, "MOBES: a multiobjective
// evolution strategy for constrained optimization problems", Mendel 1997):
// two quadratic objectives of x in [0, 5] and y in [0, 3], feasible where
// (x - 5)^2 + y^2 <= 25 and (x - 8)^2 + (y + 3)^2 >= 7.7. Its front is convex.
#pragma once

#include <microag/problem/catalogue.hpp>

namespace microag {

// f[0] = 4x^2 + 4y^2 and f[1] = (x - 5)^2 + (y - 5)^2.
void evaluateBinhKorn(const double x[2], double f[2]);
// How many of the two constraints the point violates.
int binhKornViolations(const double x[2]);

Problem binhKornProblem();

}  // namespace microag
