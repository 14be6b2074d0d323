// The constrained DTLZ problems of H. Jain and K. Deb ("An evolutionary
// many-objective optimization algorithm using reference-point based
// nondominated sorting approach, part II", IEEE TEC 18(4), 2014), for any
// number M of objectives (3 by default), on the variables of their DTLZ
// problem:
//   C1-DTLZ1: DTLZ1 with 1 - f_M / 0.6 - the sum of f_i / 0.5 >= 0: the
//             feasible region is a thin band above the linear front, which
//             stays the Pareto front.
//   C2-DTLZ2: DTLZ2 feasible only within a radius r of a corner of the unit
//             sphere's positive part or of its centre point (r = 0.4 with 3
//             objectives, 0.5 otherwise): a front in M + 1 pieces.
//   C3-DTLZ4: DTLZ4 feasible only outside the M ellipsoids
//             f_j^2 / 4 + the sum of f_i^2 (i != j) = 1: the front lies on
//             their boundary.
// The constraint measure is the engine's measure of the real violation,
// the sum of each constraint's shortfall (FunctionProblem's
// violationMeasure): 0 when feasible, larger for larger violations.
#pragma once

#include <microag/problem/catalogue.hpp>

namespace microag {

// The real violation of C<id>-DTLZ at objectives f (nObj of them): the sum
// of the constraints' shortfalls below 0; 0 when feasible. id is 1, 2 or 3;
// another is refused with std::invalid_argument.
double cDtlzViolation(int id, const double* f, int nObj);

// C<id>-DTLZ in the catalogue: 1 (on DTLZ1), 2 (DTLZ2) or 3 (DTLZ4).
Problem cDtlzProblem(int id);

}  // namespace microag
