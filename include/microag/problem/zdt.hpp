// The ZDT test problems (E. Zitzler, K. Deb and L. Thiele, "Comparison of
// multiobjective evolutionary algorithms: empirical results", Evolutionary
// Computation 8(2), 2000), one family by number as in the paper: f1 depends
// on x1 alone, a distance g on the other variables is 1 on the Pareto front
// and larger off it, and f2 = g * h(f1, g). Each needs at least two
// variables.
//   ZDT1: convex front f2 = 1 - sqrt(f1), reached where x2.. are 0.
//   ZDT2: non-convex front f2 = 1 - f1^2.
//   ZDT3: the non-dominated parts of f2 = 1 - sqrt(f1) - f1 sin(10 pi f1),
//         five disconnected pieces.
//   ZDT4: the convex front of ZDT1 behind 21^9 local fronts (x2.. in
//         [-5, 5], g with cosines).
//   ZDT6: non-convex front f2 = 1 - f1^2 with f1 from 0.2807753 to 1;
//         solutions are sparse near the front and crowd towards f1 = 1.
// (ZDT5 is binary-coded and not part of the family here.)
#pragma once

#include <microag/problem/catalogue.hpp>

namespace microag {

// The objectives of ZDT<id> at the n >= 2 variables x, into f[0] and f[1].
void evaluateZdt(int id, const double* x, int n, double f[2]);

// ZDT<id> in the catalogue. Any other number than 1, 2, 3, 4 and 6 is
// refused with std::invalid_argument, as by evaluateZdt.
Problem zdtProblem(int id);

}  // namespace microag
