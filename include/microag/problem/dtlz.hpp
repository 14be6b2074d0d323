// The DTLZ test problems (K. Deb, L. Thiele, M. Laumanns and E. Zitzler,
// "Scalable multi-objective optimization test problems", CEC 2002) for any
// number M of objectives: the first M - 1 variables place a point on the
// front's shape, the last k (n = M + k - 1) set a distance g from it, 0 on
// the Pareto front. DTLZ2 is problem/dtlz2.hpp; the others:
//   DTLZ1: linear front, the simplex sum f = 0.5, behind 11^k - 1 local
//          fronts (g with cosines); k = 5 by default.
//   DTLZ3: DTLZ2's spherical front behind DTLZ1's local fronts; k = 10.
//   DTLZ4: DTLZ2 with the position variables raised to the 100th power, so
//          that points crowd towards the f_M-f_1 plane; k = 10.
//   DTLZ5: a degenerate front, a quarter of a great circle of the unit
//          sphere ending at (0, ..., 0, 1); k = 10.
//   DTLZ6: DTLZ5's front with g the sum of x_i^0.1, harder to reach; k = 10.
//   DTLZ7: f_i = x_i for i < M and f_M = (1 + g) h: a front of 2^(M-1)
//          disconnected pieces; k = 20.
// The Pareto front is reached where the last k variables are 0.5 (DTLZ1 to
// DTLZ5) or 0 (DTLZ6, DTLZ7).
#pragma once

#include <microag/problem/catalogue.hpp>

namespace microag {

// The nObj objectives of DTLZ<id>, id from 1 to 7, at the n >= nObj
// variables x, into f; another id is refused with std::invalid_argument.
void evaluateDtlz(int id, const double* x, int n, int nObj, double* f);

// DTLZ<id> in the catalogue, for id 1 and 3 to 7 (DTLZ2 is dtlz2Problem);
// another id is refused with std::invalid_argument.
Problem dtlzProblem(int id);

}  // namespace microag
