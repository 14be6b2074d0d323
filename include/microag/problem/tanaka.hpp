// The Tanaka problem (M. Tanaka, H. Watanabe, Y. Furukawa and T. Tanino,
// "GA-based decision support system for multicriteria optimization", IEEE
// Systems, Man and Cybernetics 1995): the objectives are x and y themselves,
// in [0, pi], feasible outside the wavy curve
// x^2 + y^2 - 1 - 0.1 cos(16 arctan(x / y)) = 0 and within the disc
// (x - 0.5)^2 + (y - 0.5)^2 <= 0.5. Its front, on the wavy curve, is
// disconnected.
#pragma once

#include <microag/problem/catalogue.hpp>

namespace microag {

// f[0] = x and f[1] = y.
void evaluateTanaka(const double x[2], double f[2]);
// How many of the two constraints the point violates. arctan(x / y) is taken
// as atan2(x, y): the same constraint without the division by y = 0.
int tanakaViolations(const double x[2]);

Problem tanakaProblem();

}  // namespace microag
