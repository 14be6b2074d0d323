// Thinning a densely sampled two-objective front to about a given number of
// points spread evenly along it, for the reference fronts.
#pragma once

#include <cstddef>

#include <microag/indicators/front.hpp>

namespace microag {

// The points of a non-dominated front of 2 objectives, in f1 order, thinned
// so that consecutive kept points lie one step apart along the front, the
// step being the front's length over (points - 1). Lengths are measured with
// each objective divided by the front's extent in it. A gap between
// consecutive points longer than the step separates two pieces of a
// disconnected front: it counts for no length, and both its ends are kept, as
// are the front's two ends; so a front of k pieces keeps up to points + 2k
// points. A front of at most points points is only sorted. Throws
// std::invalid_argument unless the front has 2 objectives and points is at
// least 2.
Front thinFront(const Front& front, std::size_t points);

}  // namespace microag
