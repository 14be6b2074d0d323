// The Srinivas problem (N. Srinivas and K. Deb, "Multiobjective optimization
// using nondominated sorting in genetic algorithms", Evolutionary Computation
// 2(3), 1994): two quadratic objectives of x and y in [-20, 20], feasible
// where x^2 + y^2 <= 225 and x - 3y + 10 <= 0. Its Pareto-optimal solutions
// lie on x = -2.5.
#pragma once

#include <microag/problem/catalogue.hpp>

namespace microag {

// f[0] = 2 + (x - 2)^2 + (y - 1)^2 and f[1] = 9x - (y - 1)^2.
void evaluateSrinivas(const double x[2], double f[2]);
// How many of the two constraints the point violates.
int srinivasViolations(const double x[2]);

Problem srinivasProblem();

}  // namespace microag
