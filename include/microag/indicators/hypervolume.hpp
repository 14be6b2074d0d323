// The hypervolume indicator: the measure of the part of objective space that
// a front dominates and that dominates a reference point. Larger is better.
//
// Exact in every number of objectives: a sweep in O(n log n) for 2; the
// sweep over the third objective that keeps a staircase of the first two
// (Beume, Fonseca, Lopez-Ibanez, Paquete and Vahrenhold, "On the complexity
// of computing the hypervolume indicator", IEEE TEC 13(5), 2009) in
// O(n log n) for 3; and for 4 or more the WFG algorithm (While, Bradstreet
// and Barone, "A fast way of calculating exact hypervolumes", IEEE TEC 16(1),
// 2012), which sums each point's exclusive part, computed on the slice that
// the points after it in the order of the last objective leave, down to the
// 3-objective sweep.
#pragma once

#include <vector>

#include <microag/indicators/front.hpp>

namespace microag {

// The hypervolume of the front with respect to the reference point.
// - A point adds something only when it is better than the reference point in
//   every objective; one that is not (equal in some objective, worse, +inf or
//   NaN anywhere) adds nothing.
// - An empty front, or one without such a point, has hypervolume 0.
// - A contributing point with an objective at -inf makes it +inf.
// Throws std::invalid_argument when the reference point is empty, has an
// objective that is not a finite number, or its size is not the front's
// number of objectives (an empty front fits any reference point).
double hypervolume(const Front& front, const std::vector<double>& referencePoint);

}  // namespace microag
