// The WFG test problems (S. Huband, P. Hingston, L. Barone and L. While, "A
// review of multiobjective test problems and a scalable test problem
// toolkit", IEEE Transactions on Evolutionary Computation 10(5), 2006) for M
// >= 2 objectives: n = k + l variables, z_i in [0, 2i]; the first k
// (position-related, a multiple of M - 1) place a point along the front, the
// last l (distance-related) set its distance from it. Each problem is a chain
// of transformations of z / 2i (bias, shift, reduction) and a shape, scaled
// by 2m in objective m. The Pareto front is reached where every
// distance-related z_i is 0.35 * 2i (WFG1 to WFG7, WFG9; WFG8's optimum
// depends on the position variables).
//   WFG1: convex front with a mixed last objective; flat and polynomial bias.
//   WFG2: convex front in disconnected pieces; non-separable.
//   WFG3: linear front, degenerate (a line) in 3 or more objectives, as the
//         paper gives it; non-separable.
//   WFG4: concave front; multimodal.
//   WFG5: concave front; deceptive.
//   WFG6: concave front; non-separable.
//   WFG7: concave front; the position variables' bias depends on the others.
//   WFG8: concave front; the distance variables' bias depends on the others.
//   WFG9: concave front; multimodal, deceptive and non-separable.
// The catalogue's default is M = 2, k = 4 for 2 and 3 objectives and
// 2 (M - 1) for more, and l = 20.
#pragma once

#include <string>
#include <vector>

#include <microag/problem/catalogue.hpp>

namespace microag {

// The nObj objectives of WFG<id>, id from 1 to 9, at the n variables x of
// which the first k are position-related, into f; the numbers must be ones
// that wfgRefusal accepts. Another id is refused with std::invalid_argument.
void evaluateWfg(int id, const double* x, int n, int nObj, int k, double* f);
// The same with the working values in `scratch`, which allocates nothing
// once it holds n + nObj values.
void evaluateWfg(int id, const double* x, int n, int nObj, int k, double* f,
                 std::vector<double>& scratch);

// Why WFG<id> cannot have k position-related variables of n in nObj
// objectives (at least 2 objectives, k a multiple of nObj - 1 and less than
// n, and for WFG2 and WFG3 an even l = n - k); empty when it can.
std::string wfgRefusal(int id, int nObj, int n, int k);

// WFG<id> in the catalogue; another id than 1 to 9 is refused with
// std::invalid_argument.
Problem wfgProblem(int id);

}  // namespace microag
