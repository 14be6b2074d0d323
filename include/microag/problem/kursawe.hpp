// Kursawe's two-objective function of three real variables (F. Kursawe, "A
// variant of evolution strategies for vector optimization", PPSN I, 1991),
// both objectives minimised, on its usual domain [-5, 5]^3. Its front is
// disconnected. truss2 evaluates the same function on narrow bounds.
#pragma once

#include <microag/problem/catalogue.hpp>

namespace microag {

// f[0] = -10 exp(-0.2 sqrt(x0^2 + x1^2)) - 10 exp(-0.2 sqrt(x1^2 + x2^2)) and
// f[1] = the sum over i of |xi|^0.8 + 5 sin(xi^3), with pow for every power.
void evaluateKursawe(const double x[3], double f[2]);

Problem kursaweProblem();

}  // namespace microag
