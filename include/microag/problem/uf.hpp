// The unconstrained problems UF1 to UF10 of the CEC 2009 competition (Q.
// Zhang, A. Zhou, S. Zhao, P. N. Suganthan, W. Liu and S. Tiwari,
// "Multiobjective optimization test instances for the CEC 2009 special
// session and competition", technical report CES-487, 2008), whose Pareto
// sets are curves through the variables (x_j a function of x1, or of x1 and
// x2): UF1 to UF7 have 2 objectives, UF8 to UF10 have 3; 30 variables by
// default, any number from 3 (UF1 to UF7) or 5 (UF8 to UF10).
//   UF1, UF2, UF3: convex front f2 = 1 - sqrt(f1).
//   UF4: concave front f2 = 1 - f1^2.
//   UF5: 21 points on the line f1 + f2 = 1.
//   UF6: the line f1 + f2 = 1 at f1 = 0 and over [1/4, 1/2] and [3/4, 1].
//   UF7: the line f1 + f2 = 1.
//   UF8, UF10: the unit sphere's positive part (UF10 behind many local fronts).
//   UF9: two pieces of the plane f1 + f2 + f3 = 1.
#pragma once

#include <microag/problem/catalogue.hpp>

namespace microag {

// The objectives of UF<id>, id from 1 to 10, at the n variables x (n >= 3,
// or 5 from UF8 on), into f (2 values, or 3 from UF8 on); another id is
// refused with std::invalid_argument.
void evaluateUf(int id, const double* x, int n, double* f);

// UF<id> in the catalogue; another id is refused with std::invalid_argument.
Problem ufProblem(int id);

}  // namespace microag
