// DTLZ2 (K. Deb, L. Thiele, M. Laumanns and E. Zitzler, "Scalable
// multi-objective optimization test problems", CEC 2002) for any number M of
// objectives: the first M - 1 variables place a point on the positive part of
// a sphere, the others (k = n - M + 1 of them, 10 by default) set its radius
// 1 + g, where g is their squared distance from 0.5. The Pareto front is the
// unit sphere's positive orthant, reached where every variable from x_M on is
// 0.5.
#pragma once

#include <microag/problem/catalogue.hpp>

namespace microag {

// The nObj objectives of DTLZ2 at the n >= nObj variables x, into f.
void evaluateDtlz2(const double* x, int n, int nObj, double* f);

// The positive part of the unit sphere in nObj objectives, the front of
// DTLZ2, DTLZ3 and DTLZ4.
ClosedFormFront unitSphereFront(int nObj);

Problem dtlz2Problem();

}  // namespace microag
