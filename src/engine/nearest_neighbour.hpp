// The archive's choice, with Displacement::nearestNeighbour, among the
// members of its most crowded cells: the one nearest to another member.
#pragma once

#include <vector>

namespace microag {

// Among the points whose flag in `isCandidate` is set (one flag a point), the
// first whose distance to its nearest other point is least; -1 when no point
// is a candidate. `points` holds the points' nObj objectives one point after
// another. The distance is the sum over the objectives of extent above 0 of
// |a_k - b_k| / extent_k, in the objectives' order; a distance that is not a
// number counts as no neighbour.
int nearestToAnother(const std::vector<double>& points, int nObj,
                     const std::vector<char>& isCandidate, const std::vector<double>& extent);

}  // namespace microag
