// The nearest neighbour of each candidate is sought along the points sorted
// by one objective, outwards from the candidate, and the walk in a direction
// stops as soon as that objective's term alone reaches the distance that
// could still matter: the nearest found so far, or the least distance of an
// earlier candidate, which a later one must undercut. The terms of a
// distance are nonnegative and computed as the plain pairwise scan computes
// them, so every distance compared is the same double, and the choice is the
// scan's, in far fewer distances (about two a candidate on a 2-objective
// front).
#include "engine/nearest_neighbour.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

namespace microag {

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

double distance(const double* a, const double* b, int nObj, const std::vector<double>& extent) {
  double d = 0.0;
  for (int k = 0; k < nObj; ++k) {
    const double e = extent[static_cast<std::size_t>(k)];
    if (e > 0.0) {
      d += std::fabs(a[k] - b[k]) / e;
    }
  }
  return d;
}

// The first candidate whose distance to its nearest other point is least.
// nearestOf(i, below) gives candidate i's nearest distance exactly when that
// is below `below`, the least distance of the earlier candidates, which a
// later one must undercut; otherwise any value not below it.
template <class NearestOf>
int firstLeast(const std::vector<char>& isCandidate, NearestOf nearestOf) {
  int chosen = -1;
  double chosenDistance = kNone;
  for (int i = 0; i < static_cast<int>(isCandidate.size()); ++i) {
    if (isCandidate[static_cast<std::size_t>(i)] == 0) {
      continue;
    }
    const double nearest = nearestOf(i, chosenDistance);
    if (chosen == -1 || nearest < chosenDistance) {
      chosen = i;
      chosenDistance = nearest;
    }
  }
  return chosen;
}

}  // namespace

int nearestToAnother(const std::vector<double>& points, int nObj,
                     const std::vector<char>& isCandidate, const std::vector<double>& extent) {
  const int n = static_cast<int>(isCandidate.size());
  const bool finite =
      std::all_of(points.begin(), points.end(), [](double v) { return std::isfinite(v); }) &&
      std::all_of(extent.begin(), extent.end(), [](double e) { return std::isfinite(e); });
  const auto axis = std::find_if(extent.begin(), extent.end(), [](double e) { return e > 0.0; });
  const auto at = [&](int i) { return points.data() + static_cast<std::ptrdiff_t>(i) * nObj; };
  if (!finite || axis == extent.end()) {
    // Every pair, for what the sorted walk cannot order: values or extents
    // that are not finite, or no objective with an extent.
    return firstLeast(isCandidate, [&](int i, double) {
      double nearest = kNone;
      for (int j = 0; j < n; ++j) {
        const double d = j == i ? kNone : distance(at(i), at(j), nObj, extent);
        if (d < nearest) {
          nearest = d;
        }
      }
      return nearest;
    });
  }
  const int k0 = static_cast<int>(axis - extent.begin());
  const double e0 = *axis;
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return at(a)[k0] < at(b)[k0] || (at(a)[k0] == at(b)[k0] && a < b);
  });
  std::vector<int> place(static_cast<std::size_t>(n));
  for (int p = 0; p < n; ++p) {
    place[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])] = p;
  }
  return firstLeast(isCandidate, [&](int i, double below) {
    const double* a = at(i);
    double nearest = kNone;
    // A distance at or above this can change nothing: it neither lowers the
    // nearest nor lets this candidate undercut the one chosen.
    const auto bound = [&] { return std::min(nearest, below); };
    for (const int step : {-1, 1}) {
      for (int p = place[static_cast<std::size_t>(i)] + step; p >= 0 && p < n; p += step) {
        const double* b = at(order[static_cast<std::size_t>(p)]);
        if (std::fabs(a[k0] - b[k0]) / e0 >= bound()) {
          break;
        }
        const double d = distance(a, b, nObj, extent);
        if (d < nearest) {
          nearest = d;
        }
      }
    }
    return nearest;
  });
}

}  // namespace microag
