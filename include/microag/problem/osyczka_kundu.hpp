// The Osyczka-Kundu problem (A. Osyczka and S. Kundu, "A new method to solve
// generalized multicriteria optimization problems using the simple genetic
// algorithm", Structural Optimization 10(2), 1995): two objectives of six
// variables under six constraints. Its front is five pieces that run along the
// constraints' boundaries, which makes it hard to cover.
#pragma once

#include <microag/problem/catalogue.hpp>

namespace microag {

// f[0] = -(25 (x1 - 2)^2 + (x2 - 2)^2 + (x3 - 1)^2 + (x4 - 4)^2 + (x5 - 1)^2)
// and f[1] = the sum of the squares of x1 to x6 (x1 is x[0]).
void evaluateOsyczkaKundu(const double x[6], double f[2]);
// How many of the six constraints the point violates: x1 + x2 >= 2,
// x1 + x2 <= 6, x2 - x1 <= 2, x1 - 3 x2 <= 2, (x3 - 3)^2 + x4 <= 4 and
// (x5 - 3)^2 + x6 >= 4.
int osyczkaKunduViolations(const double x[6]);

Problem osyczkaKunduProblem();

}  // namespace microag
